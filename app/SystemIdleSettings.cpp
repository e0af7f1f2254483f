/*
 * Turns the screen saver and the power-off timeout off and later puts them back, going through one
 * function pointer for the system call and three DWORD values under a registry key. Disable comes
 * first: it fills the three setting members from an existing record or, failing that, from the
 * system, and only then writes a record. Restore works from those members, deletes the key and
 * clears the changed flag, so a second Restore does nothing.
 */
#include "SystemIdleSettings.h"

BOOL(WINAPI* CSystemIdleSettings::s_pfnSystemParametersInfo)(UINT, UINT, PVOID, UINT) = ::SystemParametersInfoA;

namespace {
const char c_szScreenSaver[] = "ScreenSaveActive";
const char c_szTimeout[] = "PowerOffTimeout";
const char c_szTimeoutKnown[] = "PowerOffTimeoutKnown";

// Succeeds only for a value of type REG_DWORD; a missing name, another type or data longer than
// four bytes gives FALSE.
BOOL ReadDword(HKEY hKey, LPCSTR pszName, DWORD* pdw) {
    DWORD dwType = 0, cb = sizeof(DWORD);
    return ::RegQueryValueExA(hKey, pszName, NULL, &dwType, (LPBYTE)pdw, &cb) == ERROR_SUCCESS && dwType == REG_DWORD;
}
}  // namespace

CSystemIdleSettings::CSystemIdleSettings()
    : m_bScreenSaverActive(TRUE), m_nPowerOffTimeout(0), m_bPowerOffTimeoutKnown(FALSE), m_bChanged(FALSE) {}

BOOL CSystemIdleSettings::ReadRecord() {
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, m_strRecordKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
    DWORD dwActive = 0, dwTimeout = 0, dwKnown = 0;
    BOOL bOk = ReadDword(hKey, c_szScreenSaver, &dwActive) && ReadDword(hKey, c_szTimeout, &dwTimeout) &&
               ReadDword(hKey, c_szTimeoutKnown, &dwKnown);
    ::RegCloseKey(hKey);
    // All three values must have been read before a member is touched, so a partial record counts
    // as none and Disable asks the system instead.
    if (!bOk) return FALSE;
    m_bScreenSaverActive = dwActive != 0;
    m_nPowerOffTimeout = (int)dwTimeout;
    m_bPowerOffTimeoutKnown = dwKnown != 0;
    return TRUE;
}

void CSystemIdleSettings::WriteRecord() const {
    HKEY hKey = NULL;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, m_strRecordKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return;
    DWORD values[3] = {(DWORD)m_bScreenSaverActive, (DWORD)m_nPowerOffTimeout, (DWORD)m_bPowerOffTimeoutKnown};
    LPCSTR names[3] = {c_szScreenSaver, c_szTimeout, c_szTimeoutKnown};
    for (int i = 0; i < 3; ++i) ::RegSetValueExA(hKey, names[i], 0, REG_DWORD, (const BYTE*)&values[i], sizeof(DWORD));
    ::RegCloseKey(hKey);
}

void CSystemIdleSettings::Disable(LPCSTR pszRecordKey) {
    m_strRecordKey = pszRecordKey;
    if (!ReadRecord()) {
        BOOL bActive = TRUE;
        m_bScreenSaverActive = s_pfnSystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0) ? bActive : TRUE;
        int nTimeout = 0;
        m_bPowerOffTimeoutKnown = s_pfnSystemParametersInfo(SPI_GETPOWEROFFTIMEOUT, 0, &nTimeout, 0);
        m_nPowerOffTimeout = m_bPowerOffTimeoutKnown ? nTimeout : 0;
        WriteRecord();
    }
    s_pfnSystemParametersInfo(SPI_SETSCREENSAVEACTIVE, FALSE, NULL, SPIF_SENDWININICHANGE);
    // A timeout the system did not report could not be put back later, so it is left alone.
    if (m_bPowerOffTimeoutKnown)
        s_pfnSystemParametersInfo(SPI_SETPOWEROFFTIMEOUT, 0, NULL, SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
    m_bChanged = TRUE;
}

void CSystemIdleSettings::Restore() {
    if (!m_bChanged) return;
    s_pfnSystemParametersInfo(SPI_SETSCREENSAVEACTIVE, m_bScreenSaverActive, NULL, SPIF_SENDWININICHANGE);
    // Read back: the process ends soon after, and the display server (under
    // Wine) takes a change only once the next request waits for its answer.
    BOOL bActive = FALSE;
    s_pfnSystemParametersInfo(SPI_GETSCREENSAVEACTIVE, 0, &bActive, 0);
    // A timeout that was 0 before needs no call: Disable has already set it to 0.
    if (m_bPowerOffTimeoutKnown && m_nPowerOffTimeout > 0)
        s_pfnSystemParametersInfo(SPI_SETPOWEROFFTIMEOUT, (UINT)m_nPowerOffTimeout, NULL,
                                  SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
    ::RegDeleteKeyA(HKEY_CURRENT_USER, m_strRecordKey);
    m_bChanged = FALSE;
}
