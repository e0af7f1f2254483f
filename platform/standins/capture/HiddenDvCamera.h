// For tests: hides the prefix's DV camcorder ("Microsoft DV Camera and VCR")
// from the system device enumerator while the object lives, so a program
// started meanwhile finds no camcorder; the registration comes back after.
#pragma once

#include <windows.h>

#include <cwchar>
#include <string>

// Finds the camcorder's entry by friendly name, copies its registry tree to a backup key under the
// current user, then deletes the original; the destructor copies it back. The backup key has a
// fixed name and each destructor deletes it, so keep only one such object alive at a time. Check
// IsHidden before relying on the effect, since a failed step leaves it false without an error.
class CHiddenDvCamera {
public:
    CHiddenDvCamera() : m_bHidden(false) {
        static const wchar_t c_szInstances[] =
            L"CLSID\\{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\Instance";
        HKEY hInstances = NULL;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, c_szInstances, 0, KEY_ALL_ACCESS, &hInstances) != ERROR_SUCCESS) return;
        wchar_t szName[256];
        for (DWORD i = 0;; i++) {
            // Set again on each pass because RegEnumKeyExW overwrites it with the length of the
            // name it returned.
            DWORD cch = 256;
            if (RegEnumKeyExW(hInstances, i, szName, &cch, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
            wchar_t szFriendly[256] = {};
            DWORD cb = sizeof(szFriendly);
            if (RegGetValueW(hInstances, szName, L"FriendlyName", RRF_RT_REG_SZ, NULL, szFriendly, &cb) ==
                    ERROR_SUCCESS &&
                wcscmp(szFriendly, L"Microsoft DV Camera and VCR") == 0) {
                m_strPath = std::wstring(c_szInstances) + L"\\" + szName;
                // Stops at the first match; only one registration is hidden.
                break;
            }
        }
        RegCloseKey(hInstances);
        if (m_strPath.empty()) return;
        HKEY hBackup = NULL;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\KavTests\\HiddenDvCamera", 0, NULL, 0, KEY_ALL_ACCESS, NULL,
                            &hBackup, NULL) != ERROR_SUCCESS)
            return;
        // The original is deleted only once the copy has succeeded, so there is always something
        // to restore from.
        if (RegCopyTreeW(HKEY_CLASSES_ROOT, m_strPath.c_str(), hBackup) == ERROR_SUCCESS)
            m_bHidden = RegDeleteTreeW(HKEY_CLASSES_ROOT, m_strPath.c_str()) == ERROR_SUCCESS;
        RegCloseKey(hBackup);
    }
    ~CHiddenDvCamera() {
        if (m_bHidden) {
            HKEY hKey = NULL;
            if (RegCreateKeyExW(HKEY_CLASSES_ROOT, m_strPath.c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL) ==
                ERROR_SUCCESS) {
                RegCopyTreeW(HKEY_CURRENT_USER, L"Software\\KavTests\\HiddenDvCamera", hKey);
                RegCloseKey(hKey);
            }
        }
        // Comes after the restore, which reads from this key, and also clears a backup made when
        // nothing was hidden.
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KavTests\\HiddenDvCamera");
    }
    bool IsHidden() const { return m_bHidden; }

private:
    bool m_bHidden;
    std::wstring m_strPath;
};
