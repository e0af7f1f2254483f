/*
 * Models the devices behind the card's buses: register chips with an auto-incrementing pointer,
 * and a bridge whose data register drives and samples GPIO pins. The pins combine the host's
 * latched levels with lines an attached device forces, and call that device's hooks on each drive
 * and before each sample. The I/O board is built on those hooks: it takes commands from host
 * writes and advances its answers and key presses by counting host reads.
 */
#include "SimDevices.h"

#include <string.h>

namespace simhw {

// ---------------------------------------------------------------------------
// CSimRegisterDevice

CSimRegisterDevice::CSimRegisterDevice(const std::string& name) : m_strName(name) { memset(m_regs, 0, sizeof(m_regs)); }

// The first byte sets the pointer and the rest are stored from there: {0x10, 0xAA, 0xBB} goes to
// 0x10 and 0x11, counts two writes and leaves the pointer at 0x12. A lone byte just selects the
// register for a later Read. The pointer wraps from 0xFF to 0.
bool CSimRegisterDevice::Write(const BYTE* pData, int count) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (count < 1) return true;  // address-only probe
    m_pointer = pData[0];
    for (int i = 1; i < count; ++i) {
        OnWrite(m_pointer, pData[i]);
        ++m_nWrites;
        m_pointer = BYTE(m_pointer + 1);
    }
    return true;
}

bool CSimRegisterDevice::Read(BYTE* pData, int count) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    for (int i = 0; i < count; ++i) {
        pData[i] = OnRead(m_pointer);
        m_pointer = BYTE(m_pointer + 1);
    }
    return true;
}

BYTE CSimRegisterDevice::Register(BYTE reg) const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_regs[reg];
}

void CSimRegisterDevice::SetRegister(BYTE reg, BYTE value) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // Bypasses OnWrite and the write count, so test setup does not look like bus traffic.
    m_regs[reg] = value;
}

int CSimRegisterDevice::WriteCount() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_nWrites;
}

void CSimEeprom::Fill(BYTE value) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    memset(m_regs, value, sizeof(m_regs));
}

std::vector<BYTE> CSimEeprom::Bytes() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return std::vector<BYTE>(m_regs, m_regs + 256);
}

// ---------------------------------------------------------------------------
// CSimRemoteController

CSimRemoteController::CSimRemoteController() : CSimRegisterDevice("remote controller") {
    m_regs[0x30] = 0;
    m_regs[0xAA] = 2;
}

void CSimRemoteController::InjectKey(BYTE key) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // The key shows in two register pairs, 0x30/0x31 and 0xAA/0xAB. There is no queue: a second
    // key before a read replaces the first.
    m_regs[0x30] = 1;
    m_regs[0x31] = key;
    m_regs[0xAA] = 1;
    m_regs[0xAB] = key;
}

bool CSimRemoteController::KeyPending() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_regs[0x30] == 1;
}

BYTE CSimRemoteController::OnRead(BYTE reg) {
    BYTE value = m_regs[reg];
    // Reading either key register consumes the key in both pairs. A two-byte read from 0x30 still
    // gets flag 1 and then the key, because the flags are reset only after the key is fetched.
    if (reg == 0x31 || reg == 0xAB) {
        m_regs[0x30] = 0;
        m_regs[0xAA] = 2;
    }
    return value;
}

void CSimDigitChip::SetDigits(const std::string& digits) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_regs[0x20] = BYTE(digits.size());
    // "125" stores 3 at 0x20 and 1, 2, 5 from 0x21. Digits of a longer earlier string stay behind,
    // so the count decides how many are valid.
    for (size_t i = 0; i < digits.size() && 0x21 + i < 256; ++i) m_regs[0x21 + i] = BYTE(digits[i] - '0');
}

// ---------------------------------------------------------------------------
// CSimGpioPins

void CSimGpioPins::Drive(DWORD value, DWORD mask) {
    std::function<void(DWORD)> hook;
    DWORD levels;
    {
        std::lock_guard<simhw::CLock> guard(m_lock);
        m_dwLevels = (m_dwLevels & ~mask) | (value & mask);
        m_log.push_back(m_dwLevels);
        // The hook is copied and run after the lock is released, because it may call back into the
        // pins, as the I/O board does with SetExternal.
        hook = m_writeHook;
        levels = m_dwLevels;
    }
    if (hook) hook(levels);
}

DWORD CSimGpioPins::Levels() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return (m_dwLevels & ~m_dwExternalMask) | (m_dwExternalValue & m_dwExternalMask);
}

void CSimGpioPins::SetExternal(DWORD value, DWORD mask) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_dwExternalValue = value;
    m_dwExternalMask = mask;
}

void CSimGpioPins::SetWriteHook(std::function<void(DWORD)> hook) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_writeHook = hook;
}

void CSimGpioPins::SetReadHook(std::function<void()> hook) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_readHook = hook;
}

DWORD CSimGpioPins::Read() {
    std::function<void()> hook;
    {
        std::lock_guard<simhw::CLock> guard(m_lock);
        hook = m_readHook;
    }
    // The hook runs before sampling, so lines it changes are already seen by this read.
    if (hook) hook();
    return Levels();
}

std::vector<DWORD> CSimGpioPins::WriteLog() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_log;
}

// ---------------------------------------------------------------------------
// CSimBridgeRegisters

DWORD CSimBridgeRegisters::Read(DWORD reg) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // The bridge lock stays held through the hooks, so locks are taken in the order bridge, board,
    // pins.
    if (reg == kGpioData) return m_gpio.Read();
    return m_regs[reg];
}

void CSimBridgeRegisters::Write(DWORD reg, DWORD value) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_regs[reg] = value;
    // Only pins whose mode bit is set change: mode 0x8000 with data 0x8001 moves bit 15 alone. A
    // later mode change does not drive the pins again.
    if (reg == kGpioData) m_gpio.Drive(value, m_regs[kGpioMode] & 0x0FFFFFFF);
}

// Peek shows the last stored value, for the data register too, without sampling pins; an unwritten
// register gives 0. Poke likewise stores without driving.
DWORD CSimBridgeRegisters::Peek(DWORD reg) const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    auto it = m_regs.find(reg);
    return it == m_regs.end() ? 0 : it->second;
}

void CSimBridgeRegisters::Poke(DWORD reg, DWORD value) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_regs[reg] = value;
}

// ---------------------------------------------------------------------------
// CSimGpioIoBoard

namespace {
const DWORD kStrobeBit = 0x8000;
const DWORD kAckBit = 0x800;
const DWORD kStatusLines = 0xE00;
}  // namespace

CSimGpioIoBoard::CSimGpioIoBoard(CSimGpioPins& pins, Variant variant) : m_pins(pins), m_variant(variant) {
    // An idle board holds its status lines low.
    m_pins.SetExternal(0, kStatusLines);
    m_pins.SetWriteHook([this](DWORD levels) { OnHostWrite(levels); });
    m_pins.SetReadHook([this]() { OnHostRead(); });
}

CSimGpioIoBoard::~CSimGpioIoBoard() {
    // The hooks capture this, so they must be removed before the board goes.
    m_pins.SetWriteHook(nullptr);
    m_pins.SetReadHook(nullptr);
    m_pins.SetExternal(0, 0);
}

DWORD CSimGpioIoBoard::Encode(BYTE b) const {
    if (m_variant == kVariantB) return DWORD(b) << 16;
    return ((DWORD(b & 0xE0) << 1) | (b & 0x1F)) << 19;
}

BYTE CSimGpioIoBoard::Decode(DWORD g) const {
    if (m_variant == kVariantB) return BYTE(g >> 16);
    return BYTE(((g >> 19) & 0x1F) | (((g >> 25) & 0x7) << 5));
}

void CSimGpioIoBoard::InjectKey(BYTE key, int reads) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_keys.push_back(key);
    // One count serves the whole queue, so the latest value also applies to keys still waiting.
    m_nKeyReads = reads;
}

WORD CSimGpioIoBoard::Word() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_wWord;
}

void CSimGpioIoBoard::SetWord(WORD word) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_wWord = word;
}

std::vector<BYTE> CSimGpioIoBoard::Commands() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_commands;
}

void CSimGpioIoBoard::Answer(BYTE data, DWORD status) {
    // First read after the strobe sees the answer with the acknowledge low;
    // the reads after it see the acknowledge high.
    m_bAnswering = true;
    m_nAnswerReads = 0;
    m_pins.SetExternal(Encode(data) | status, Encode(0xFF) | kStatusLines);
}

void CSimGpioIoBoard::OnHostWrite(DWORD levels) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    bool bStrobeHigh = (levels & kStrobeBit) != 0;
    // A command is taken only on the strobe's falling edge; other writes just update the
    // remembered level.
    bool bStrobe = m_bStrobeHigh && !bStrobeHigh;
    m_bStrobeHigh = bStrobeHigh;
    if (!bStrobe) return;
    BYTE data = Decode(levels);
    DWORD status = levels & 0x600;
    m_commands.push_back(data);
    m_bAnswering = false;
    m_pins.SetExternal(0, kStatusLines);
    // Status 0x600 marks a command, 0x400 a high byte and 0x200 the low byte that completes the
    // word. Sending 0x12 and then 0x34 stores 0x1234, which commands 0x01 and 0x10 read back a
    // byte at a time.
    if (status == 0x600) {
        switch (data) {
        case 0x01: Answer(BYTE(m_wWord >> 8), 0x400); break;
        case 0x10: Answer(BYTE(m_wWord), 0x200); break;
        case 0x11: Answer(0xBA, 0x200); break;
        case 0x33: Answer(0xCA, 0x200); break;
        default: break;
        }
    } else if (status == 0x400) {
        m_byHigh = data;
    } else if (status == 0x200) {
        m_wWord = WORD((m_byHigh << 8) | data);
    }
}

void CSimGpioIoBoard::OnHostRead() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // A standing answer holds back queued keys until a strobe that calls for no answer.
    if (m_bAnswering) {
        // Reads while the host still holds the strobe low (a read-modify-write
        // of the pins) do not count. The first read after it sees the answer;
        // from then on it is acknowledged.
        if (!m_bStrobeHigh) return;
        if (m_nAnswerReads++ == 0) return;
        DWORD levels = m_pins.Levels();
        m_pins.SetExternal(levels | kAckBit, Encode(0xFF) | kStatusLines);
        return;
    }
    if (m_nKeyReadsLeft > 0) {
        // With a count of 3, the key is seen by the read that puts it up and two more; the fourth
        // read finds the lines low, and the next key can appear on the fifth.
        if (--m_nKeyReadsLeft == 0) m_pins.SetExternal(0, Encode(0xFF) | kStatusLines);
        return;
    }
    if (!m_keys.empty()) {
        BYTE key = m_keys.front();
        m_keys.pop_front();
        m_nKeyReadsLeft = m_nKeyReads;
        // The key is sent inverted, with the acknowledge line low: 0x05 appears as 0xFA.
        m_pins.SetExternal(Encode(BYTE(~key)) | 0x600, Encode(0xFF) | kStatusLines);
    }
}

}  // namespace simhw
