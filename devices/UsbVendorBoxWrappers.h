// Capture wrappers of the USB boxes whose bridge is reached through USB
// vendor requests passed on by their drivers: TridVid, Trident USB, Trident
// Quillet, Drabel and Lisomar. Keys come from the box's microcontroller at
// 0xBB; the tuner is read from the EEPROM without the base's defaults.
#pragma once

#include "DriverTunerCardWrappers.h"


class CUsbVendorBoxCaptureWrapper : public CDriverTunerCaptureWrapper {
public:
    // The poller reads keys through this class: it stops first.
    ~CUsbVendorBoxCaptureWrapper() override { StopRemoteKeyThread(); }
    // Opens the box (the result must be S_OK unless the box is kept with a
    // failed bus), then pins, EEPROM tuner bytes and the tuner, under the
    // remote-control mutex.
    BOOL Init() override;
    void ApplyEepromDefaults() override;
    BOOL ReadRemoteKey(BYTE* pKey) override { return ReadControllerKey(m_pBus, pKey); }
    // The EEPROM byte at sub-address 3.
    BYTE ReadEepromByte7() override;

protected:
    KAV_FAMILY_CONSTRUCTORS(CUsbVendorBoxCaptureWrapper, CDriverTunerCaptureWrapper)
    // Makes pBus the box's bus of hardware type nType, attached to the capture filter.
    HRESULT AttachBoxBus(CBusAccess* pBus, int nType);
    // Whether the box stays when its bus cannot be attached (its later bus
    // calls fail, its tuner is the fallback model).
    virtual BOOL KeptWithFailedBus() const { return FALSE; }
};

// TridVid: bus A, the driver's tuner filter upstream of the capture pin,
// tuner defaults 'A' / model 133.
class CTridVidCaptureWrapper : public CUsbVendorBoxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CTridVidCaptureWrapper);
    HRESULT OpenHardwareAccess() override;
    void ApplyEepromDefaults() override;
    // AMTUNER_MODE_TV, _FM_RADIO, _AM_RADIO or _DSS, and only one the tuner has.
    BOOL SetTunerMode(int nMode) override;
    // The bus's plain GPIO write (no idle pattern, no delay).
    BOOL GpioStrobeWrite(DWORD value, DWORD mask, DWORD dwDelayMs) override;

    enum { kDefaultModel = 133 };
};

// Trident USB and Quillet: bus B, the EEPROM through the bridge's vendor
// registers.
class CTridentBoxCaptureWrapper : public CUsbVendorBoxCaptureWrapper {
public:
    HRESULT ReadTunerInfoFromEeprom(int* pVendor, int* pModel) override;
    // One byte per request; S_OK only when every byte was read (written),
    // else the first failure's result; *pCount counts the bytes done.
    HRESULT ReadEepromBytes(BYTE* pData, int nOffset, int* pCount) override;
    HRESULT WriteEepromBytes(const BYTE* pData, int nOffset, int* pCount, DWORD dwDelayMs) override;

protected:
    KAV_FAMILY_CONSTRUCTORS(CTridentBoxCaptureWrapper, CUsbVendorBoxCaptureWrapper)
};

class CTridentUsbCaptureWrapper : public CTridentBoxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CTridentUsbCaptureWrapper);
    HRESULT OpenHardwareAccess() override;
};

class CTridentQuilletCaptureWrapper : public CTridentBoxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CTridentQuilletCaptureWrapper);
    HRESULT OpenHardwareAccess() override;
};

// Drabel and Lisomar: bus C; no audio switch; every address from 0x40 up
// counts as present for the tuner-address probe.
class CDrabelBoxCaptureWrapper : public CUsbVendorBoxCaptureWrapper {
public:
    HRESULT SetAudioInput(int, BOOL) override { return S_OK; }
    BOOL ProbeI2cAddress(BYTE address) override { return (address & 0xC0) != 0; }

protected:
    KAV_FAMILY_CONSTRUCTORS(CDrabelBoxCaptureWrapper, CUsbVendorBoxCaptureWrapper)
    BOOL KeptWithFailedBus() const override { return TRUE; }
};

class CDrabelCaptureWrapper : public CDrabelBoxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CDrabelCaptureWrapper);
    HRESULT OpenHardwareAccess() override;
};

class CLisomarCaptureWrapper : public CDrabelBoxCaptureWrapper {
public:
    KAV_CARD_CONSTRUCTORS(CLisomarCaptureWrapper);
    HRESULT OpenHardwareAccess() override;
};
