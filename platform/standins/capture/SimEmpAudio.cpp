/*
 * Creates a plain COM object, not a filter, whose Enable call only leaves a line in the shared
 * card's log and switches nothing.
 */
#include "SimEmpAudio.h"

#include <string>

CUnknown* WINAPI CSimEmpAudioControl::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    CSimEmpAudioControl* pObject = new CSimEmpAudioControl(pUnk, phr);
    if (FAILED(*phr)) {
        delete pObject;
        return NULL;
    }
    return pObject;
}

CSimEmpAudioControl::CSimEmpAudioControl(LPUNKNOWN pUnk, HRESULT* phr)
    : CUnknown(TEXT("Simulated EMP audio control"), pUnk, phr) {}

STDMETHODIMP CSimEmpAudioControl::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    // The control interface lets a test read the log through this same object.
    if (riid == IID_ISimEmpAudioControl) return GetInterface(static_cast<ISimEmpAudioControl*>(this), ppv);
    if (riid == IID_IKavSimCapture) return GetInterface(static_cast<IKavSimCapture*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CSimEmpAudioControl::Enable(ULONG value) {
    // The result comes from TakeFailure alone; the value is not checked and is logged even when
    // the call is told to fail.
    HRESULT hr = m_pDevice->TakeFailure("IEmpAudioControl::Enable");
    return Logged("IEmpAudioControl::Enable", std::to_string(value), hr);
}
