// The CX23418 cards' transfer-block set {16017E0E-...}: 19-byte I2C blocks
// (property 0 writes, property 1 reads) and 32-bit registers (5 read, 6 write).
#pragma once

#include "SimLock.h"
#include "SimCaptureFilter.h"
#include "SimDevices.h"
#include "contracts/Cx23418Driver.h"

namespace simhw {

struct TransferBlock {
    bool read;
    BYTE mode, address, count;
    std::vector<BYTE> data;   // the count bytes written, or read back
};

class CSimTransferSet : public CSimPropertyHandler {
public:
    explicit CSimTransferSet(CSimI2cBus& bus) : m_bus(bus) {}

    const GUID& PropertySet() const override { return KSPROPSETID_TransferBlock; }
    DWORD Support(ULONG id) const override;
    HRESULT Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData, ULONG* pcbReturned) override;
    HRESULT Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) override;

    std::vector<TransferBlock> Blocks() const;
    std::vector<std::pair<DWORD, DWORD>> RegisterWrites() const;
    void ClearLogs();
    DWORD Register(DWORD reg) const;
    void SetRegister(DWORD reg, DWORD value);

private:
    mutable simhw::CLock m_lock;
    CSimI2cBus& m_bus;
    std::map<DWORD, DWORD> m_regs;
    std::vector<TransferBlock> m_blocks;
    std::vector<std::pair<DWORD, DWORD>> m_regWrites;
};

}  // namespace simhw
