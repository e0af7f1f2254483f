// The screen saver and the power-off timeout while the program runs, through
// a scripted system (Wine does not keep a power-off timeout): what was there
// comes back at exit, also after a copy that ended without its exit sequence.
#include <gtest/gtest.h>

#include "SystemIdleSettings.h"

namespace {

const char c_szRecordKey[] = "Software\\KavTests\\Idle Settings";

// The system's two settings as the scripted calls keep them.
struct FakeSystem {
    BOOL bScreenSaverActive = TRUE;
    int nPowerOffTimeout = 1200;
    BOOL bHasPowerOff = TRUE;  // FALSE: the system does not answer the timeout
    int nTimeoutWrites = 0;
};
FakeSystem g_system;

BOOL WINAPI FakeSystemParametersInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
    switch (uiAction) {
    case SPI_GETSCREENSAVEACTIVE: *(BOOL*)pvParam = g_system.bScreenSaverActive; return TRUE;
    case SPI_SETSCREENSAVEACTIVE: g_system.bScreenSaverActive = uiParam; return TRUE;
    case SPI_GETPOWEROFFTIMEOUT:
        if (!g_system.bHasPowerOff) return FALSE;
        *(int*)pvParam = g_system.nPowerOffTimeout;
        return TRUE;
    case SPI_SETPOWEROFFTIMEOUT:
        if (!g_system.bHasPowerOff) return FALSE;
        g_system.nPowerOffTimeout = (int)uiParam;
        ++g_system.nTimeoutWrites;
        return TRUE;
    }
    return FALSE;
}

class SystemIdleSettings : public ::testing::Test {
protected:
    void SetUp() override {
        g_system = FakeSystem();
        RegDeleteKeyA(HKEY_CURRENT_USER, c_szRecordKey);
        CSystemIdleSettings::s_pfnSystemParametersInfo = FakeSystemParametersInfo;
    }
    void TearDown() override {
        CSystemIdleSettings::s_pfnSystemParametersInfo = ::SystemParametersInfoA;
        RegDeleteKeyA(HKEY_CURRENT_USER, c_szRecordKey);
    }
};

TEST_F(SystemIdleSettings, OffWhileRunningAndBackAsTheyWere) {
    g_system.bScreenSaverActive = FALSE;  // the user had it off
    CSystemIdleSettings settings;
    settings.Disable(c_szRecordKey);
    EXPECT_FALSE(g_system.bScreenSaverActive);
    EXPECT_EQ(0, g_system.nPowerOffTimeout);
    settings.Restore();
    EXPECT_FALSE(g_system.bScreenSaverActive);
    EXPECT_EQ(1200, g_system.nPowerOffTimeout);
    HKEY hKey = NULL;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, c_szRecordKey, 0, KEY_READ, &hKey))
        << "nothing is left to restore";
}

TEST_F(SystemIdleSettings, AStartThatChangedNothingRestoresNothing) {
    CSystemIdleSettings running;
    running.Disable(c_szRecordKey);
    CSystemIdleSettings second;  // a second copy that ends before changing anything
    second.Restore();
    EXPECT_FALSE(g_system.bScreenSaverActive);
    EXPECT_EQ(0, g_system.nPowerOffTimeout);
}

TEST_F(SystemIdleSettings, TheNextStartRestoresWhatACrashedCopyFound) {
    {
        CSystemIdleSettings crashed;
        crashed.Disable(c_szRecordKey);  // and never restores
    }
    EXPECT_EQ(0, g_system.nPowerOffTimeout);
    CSystemIdleSettings next;
    next.Disable(c_szRecordKey);
    EXPECT_EQ(1200, next.m_nPowerOffTimeout) << "not the 0 the crash left";
    next.Restore();
    EXPECT_TRUE(g_system.bScreenSaverActive);
    EXPECT_EQ(1200, g_system.nPowerOffTimeout);
}

TEST_F(SystemIdleSettings, ASystemWithoutPowerOffTimeoutIsLeftAlone) {
    g_system.bHasPowerOff = FALSE;
    CSystemIdleSettings settings;
    settings.Disable(c_szRecordKey);
    settings.Restore();
    EXPECT_EQ(0, g_system.nTimeoutWrites);
    EXPECT_TRUE(g_system.bScreenSaverActive);
}

}  // namespace
