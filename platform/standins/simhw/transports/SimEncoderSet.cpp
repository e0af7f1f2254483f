/*
 * Turns an encoder box's property requests into transactions on the simulated I2C bus and keeps a
 * record of them. Property 20 carries a nine-byte instance (address, command byte, sub-address)
 * and a four-byte value, which Get runs as a read and Set as a write. Property 25 stores a reset
 * level, and Set records other ids without touching the bus. The command log, settings log and
 * current values share one lock, so the accessors hand out copies.
 */
#include "SimEncoderSet.h"

namespace simhw {

namespace {

// Device of a 7-bit address as the box firmware reaches it: its first
// command reads 0x21 as device 0x20.
BYTE Device(DWORD address7, BYTE command) {
    if (command == 1 && address7 == 0x21) address7 = 0x20;
    // The bus takes the address shifted left with bit 0 clear. Address 0x21 becomes 0x40 under
    // command 1, but 0x42 under command 3.
    return BYTE(address7 << 1);
}

// Sub-address and value bytes of a chunk command, or false for another command.
bool ChunkLayout(BYTE command, int* pSubBytes, int* pValueBytes) {
    // The position in the table gives the layout: the first four entries have no sub-address, the
    // last four have 4 sub-address bytes, and each group carries 1 to 4 value bytes. For 0x17, k
    // is 6, giving 4 sub-address bytes and 7 - 4 = 3 value bytes.
    static const BYTE kCommands[8] = {0x21, 0x29, 0x31, 0x39, 0x07, 0x0F, 0x17, 0x1F};
    for (int k = 0; k < 8; ++k) {
        if (kCommands[k] == command) {
            *pSubBytes = k >= 4 ? 4 : 0;
            *pValueBytes = k + 1 - *pSubBytes;
            return true;
        }
    }
    return false;
}

}  // namespace

CSimEncoderSet::CSimEncoderSet(CSimI2cBus& bus) : m_bus(bus), m_encoderIds{0, 1, 3, 5, 6, 7, 11, 12, 13, 62} {}

DWORD CSimEncoderSet::Support(ULONG id) const {
    if (id == 20) return KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
    if (id == 25) return KSPROPERTY_SUPPORT_SET;
    return m_encoderIds.count(id) ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET : 0;
}

HRESULT CSimEncoderSet::Get(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData,
                            ULONG* pcbReturned) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (id != 20) return E_PROP_ID_UNSUPPORTED;
    if (!pInstance || cbInstance != 9 || !pData || cbData != 4) return E_INVALIDARG;
    DWORD address7 = GetLe32(pInstance), sub = GetLe32(pInstance + 5);
    BYTE command = pInstance[4];
    BYTE device = Device(address7, command);
    BYTE byte = 0;
    DWORD value = 0;
    bool ok;
    switch (command) {
    case 1:
    case 3: {
        BYTE reg = BYTE(sub);
        ok = m_bus.WriteRead(device, &reg, 1, &byte, 1);
        value = byte;
        break;
    }
    case 0x21:
        ok = m_bus.Read(device, &byte, 1);
        value = byte;
        break;
    case 0x38:
        ok = m_bus.Read(device, &byte, 1);
        // The byte is returned in bits 16 to 23, so 0x5A answers 0x005A0000.
        value = DWORD(byte) << 16;
        break;
    default:
        return E_INVALIDARG;
    }
    // A read the bus refused is logged as well, while an unknown command has already returned
    // without an entry.
    m_commands.push_back({true, address7, command, sub, value});
    if (!ok) return E_FAIL;
    PutLe32(pData, value);
    if (pcbReturned) *pcbReturned = 4;
    return S_OK;
}

HRESULT CSimEncoderSet::Set(ULONG id, BYTE* pInstance, ULONG cbInstance, BYTE* pData, ULONG cbData) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (id == 25) {
        if (!pData || cbData != 1) return E_INVALIDARG;
        m_nResetLevel = pData[0];
        return S_OK;
    }
    if (id != 20) {
        if (!pData) return E_INVALIDARG;
        m_settings.push_back({id, std::vector<BYTE>(pData, pData + cbData)});
        DWORD dwValue = 0;
        // Little-endian, with short data zero-extended: bytes 34 12 give 0x1234. Bytes after the
        // fourth survive only in m_settings.
        for (ULONG i = 0; i < cbData && i < 4; ++i) dwValue |= DWORD(pData[i]) << (8 * i);
        m_current[id] = dwValue;
        return S_OK;
    }
    if (!pInstance || cbInstance != 9 || !pData || cbData != 4) return E_INVALIDARG;
    DWORD address7 = GetLe32(pInstance), sub = GetLe32(pInstance + 5), value = GetLe32(pData);
    BYTE command = pInstance[4];
    // Logged before the command is decoded, so here even an unknown command leaves an entry.
    m_commands.push_back({false, address7, command, sub, value});
    BYTE device = Device(address7, command);
    std::vector<BYTE> bytes;
    int s = 0, v = 0;
    if (command == 2) {
        bytes = {BYTE(sub), BYTE(value)};
    } else if (command == 10) {
        bytes = {BYTE(sub >> 8), BYTE(sub), BYTE(value >> 8), BYTE(value)};
    } else if (ChunkLayout(command, &s, &v)) {
        // Both parts go out high byte first: command 0x0F with sub 0x0102 and value 0xAABB sends
        // 00 00 01 02 AA BB.
        for (int i = s - 1; i >= 0; --i) bytes.push_back(BYTE(sub >> (8 * i)));
        for (int i = v - 1; i >= 0; --i) bytes.push_back(BYTE(value >> (8 * i)));
    } else {
        return E_INVALIDARG;
    }
    return m_bus.Write(device, bytes.data(), int(bytes.size())) ? S_OK : E_FAIL;
}

std::vector<EncoderI2cCommand> CSimEncoderSet::Commands() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_commands;
}

std::vector<std::pair<ULONG, std::vector<BYTE>>> CSimEncoderSet::Settings() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_settings;
}

bool CSimEncoderSet::CurrentValue(ULONG id, DWORD* pValue) const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    auto it = m_current.find(id);
    if (it == m_current.end()) return false;
    *pValue = it->second;
    return true;
}

void CSimEncoderSet::ClearLogs() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_commands.clear();
    m_settings.clear();
}

}  // namespace simhw
