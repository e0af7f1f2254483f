// The device-I/O capture driver: its device-interface class (SetupAPI) and
// its I/O control codes for I2C reads and writes and GPIO writes.
#pragma once

#include <windows.h>

static const GUID GUID_DeviceIoCardInterface =
    {0x4F397D29, 0x7F2F, 0x42A9, {0xAB, 0x90, 0x17, 0x91, 0x38, 0x40, 0x14, 0xC4}};

enum : DWORD {
    IOCTL_CARD_I2C_READ = 0x00226000,
    IOCTL_CARD_I2C_WRITE = 0x0022A004,
    IOCTL_CARD_GPIO_WRITE = 0x00226458,
};
