// The screen saver and the power-off timeout, switched off while the program
// runs. What was there before is kept in the registry until it is put back:
// a copy that ends without its exit sequence (a crash) leaves the record, and
// the next start restores from it instead of from the zero it left behind.
#pragma once

#include <windows.h>

#include "Afx.h"

class CSystemIdleSettings {
public:
    CSystemIdleSettings();

    // Takes what was there (the record a previous copy left, else the
    // system's values, recorded under the key), then switches the screen
    // saver off (broadcast) and sets the power-off timeout to 0 (user profile).
    void Disable(LPCSTR pszRecordKey);
    // Puts back what Disable found and forgets the record; nothing when
    // Disable did not run.
    void Restore();
    BOOL IsChanged() const { return m_bChanged; }

    BOOL m_bScreenSaverActive;     // before the program
    int m_nPowerOffTimeout;        // seconds, before the program
    BOOL m_bPowerOffTimeoutKnown;  // the system told the timeout

    // The one call these settings go through (the system's by default);
    // tests give their own.
    static BOOL(WINAPI* s_pfnSystemParametersInfo)(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);

private:
    BOOL ReadRecord();
    void WriteRecord() const;

    CString m_strRecordKey;
    BOOL m_bChanged;
};
