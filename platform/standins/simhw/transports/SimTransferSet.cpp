/*
 * Runs 19-byte transfer blocks on the simulated I2C bus and keeps a map of 32-bit registers. Set
 * writes a block or register, and Get fills the data part of the caller's buffer in place. Blocks
 * and register writes are logged; clearing the logs leaves the register values alone.
 */
#include "SimTransferSet.h"

namespace simhw {

DWORD CSimTransferSet::Support(ULONG id) const {
    switch (id) {
    case 0: case 6: return KSPROPERTY_SUPPORT_SET;
    case 1: case 5: return KSPROPERTY_SUPPORT_GET;
    default: return 0;
    }
}

HRESULT CSimTransferSet::Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (id == 0) {
        // Three header bytes and 16 data bytes make 19, so a larger count would run past the
        // block. A count of 0 passes here, whereas Get wants at least 1.
        if (!pData || cbData != 19 || pData[2] > 16) return E_INVALIDARG;
        TransferBlock block{false, pData[0], pData[1], pData[2], std::vector<BYTE>(pData + 3, pData + 3 + pData[2])};
        // Logged before the bus answers, so a refused write stays in the log; Get logs a read only
        // once it has succeeded.
        m_blocks.push_back(block);
        return m_bus.Write(block.address, block.data.data(), block.count) ? S_OK : E_FAIL;
    }
    if (id == 6) {
        if (!pData || cbData != 8) return E_INVALIDARG;
        DWORD reg = GetLe32(pData), value = GetLe32(pData + 4);
        m_regs[reg] = value;
        m_regWrites.push_back({reg, value});
        return S_OK;
    }
    return E_PROP_ID_UNSUPPORTED;
}

HRESULT CSimTransferSet::Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData,
                             ULONG* pcbReturned) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (id == 1) {
        if (!pData || cbData != 19 || pData[2] < 1 || pData[2] > 16) return E_INVALIDARG;
        if (!m_bus.Read(pData[1], pData + 3, pData[2])) return E_FAIL;
        m_blocks.push_back({true, pData[0], pData[1], pData[2], std::vector<BYTE>(pData + 3, pData + 3 + pData[2])});
    } else if (id == 5) {
        if (!pData || cbData != 8) return E_INVALIDARG;
        // The register number stays in the first four bytes. A register not set before is created
        // as 0 and answers 0.
        PutLe32(pData + 4, m_regs[GetLe32(pData)]);
    } else {
        return E_PROP_ID_UNSUPPORTED;
    }
    if (pcbReturned) *pcbReturned = cbData;
    return S_OK;
}

std::vector<TransferBlock> CSimTransferSet::Blocks() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_blocks;
}

std::vector<std::pair<DWORD, DWORD>> CSimTransferSet::RegisterWrites() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_regWrites;
}

void CSimTransferSet::ClearLogs() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_blocks.clear();
    m_regWrites.clear();
}

DWORD CSimTransferSet::Register(DWORD reg) const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    auto it = m_regs.find(reg);
    return it == m_regs.end() ? 0 : it->second;
}

// Changes the map without an entry in the write log.
void CSimTransferSet::SetRegister(DWORD reg, DWORD value) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_regs[reg] = value;
}

}  // namespace simhw
