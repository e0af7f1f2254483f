/*
 * Both GPIO write entry points end in one locked read, merge and write, differing only in the
 * pause that follows it.
 */
#include "Conexant2388xBus.h"

HRESULT CConexant2388xBus::MergedGpioWrite(DWORD value, DWORD mask, DWORD delayMs) {
    if (!m_pPropertySet) return E_FAIL;
    if (!m_mutexGpio.Lock()) return E_FAIL;
    // A refused read leaves the current lines at 0; the write goes on.
    DWORD current = 0;
    SendGpio(TRUE, kGpioReadMask, &current);
    DWORD merged = value | (current & kAudioLines & ~mask);
    HRESULT hr = SendGpio(FALSE, mask | kAudioLines, &merged);
    // Sleeping before the unlock keeps other holders of this mutex off the lines during the pause.
    if (delayMs) Sleep(delayMs);
    m_mutexGpio.Unlock();
    return hr;
}

HRESULT CConexant2388xBus::GpioWrite(DWORD value, DWORD mask) { return MergedGpioWrite(value, mask, 0); }

HRESULT CConexant2388xBus::GpioWriteDelayed(DWORD value, DWORD mask, DWORD delayMs) {
    return MergedGpioWrite(value, mask, delayMs);
}
