// The encoder boxes' property set {D2185A40-...}: property 20 carries I2C
// commands to the devices inside the box, property 25 the tuner reset line,
// and the encoder properties are recorded as set.
#pragma once

#include "SimLock.h"
#include "SimCaptureFilter.h"
#include "SimDevices.h"
#include "contracts/EncoderBoxDriver.h"

#include <map>
#include <set>

namespace simhw {

struct EncoderI2cCommand {
    bool get;
    DWORD address7;
    BYTE command;
    DWORD sub;
    DWORD value;
};

class CSimEncoderSet : public CSimPropertyHandler {
public:
    explicit CSimEncoderSet(CSimI2cBus& bus);

    const GUID& PropertySet() const override { return KSPROPSETID_EncoderBox; }
    DWORD Support(ULONG id) const override;
    HRESULT Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData, ULONG* pcbReturned) override;
    HRESULT Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) override;

    // The encoder properties the box offers (property 20 and 25 always).
    void SetEncoderProperties(const std::set<ULONG>& ids) { m_encoderIds = ids; }
    std::vector<EncoderI2cCommand> Commands() const;
    // Encoder property writes in order: id and bytes.
    std::vector<std::pair<ULONG, std::vector<BYTE>>> Settings() const;
    // The first 32-bit word the property was last set to (ClearLogs keeps
    // it); FALSE when it was never set.
    bool CurrentValue(ULONG id, DWORD* pValue) const;
    void ClearLogs();
    int ResetLevel() const { return m_nResetLevel; }

private:
    mutable simhw::CLock m_lock;
    CSimI2cBus& m_bus;
    std::set<ULONG> m_encoderIds;
    std::vector<EncoderI2cCommand> m_commands;
    std::vector<std::pair<ULONG, std::vector<BYTE>>> m_settings;
    std::map<ULONG, DWORD> m_current;
    int m_nResetLevel = -1;
};

}  // namespace simhw
