/*
 * Routes each I2C transfer to the device model at its address and logs it with its bytes, answered
 * or not. Beside the bus, a band holds the carriers and the last tuned frequency, from which it
 * works out whether a tuner is locked. Public methods call each other with the lock held, so the
 * lock must be recursive.
 */
#include "SimI2c.h"

namespace simhw {

void CSimI2cBus::AttachDevice(BYTE address8, CSimI2cDevice* pDevice) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // Clearing bit 0 gives read and write address one entry: 0xBB finds the device at 0xBA. A
    // second attach at an address replaces the first.
    m_devices[address8 & 0xFE] = pDevice;
}

void CSimI2cBus::DetachDevice(BYTE address8) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_devices.erase(address8 & 0xFE);
}

CSimI2cDevice* CSimI2cBus::DeviceAt(BYTE address8) const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    auto it = m_devices.find(address8 & 0xFE);
    return it == m_devices.end() ? nullptr : it->second;
}

bool CSimI2cBus::Write(BYTE address8, const BYTE* pData, int count) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    CSimI2cDevice* device = DeviceAt(address8);
    bool acked = device && device->Write(pData, count);
    // Logged after the device has answered, so acked is known; a negative count is logged as no
    // bytes.
    m_log.push_back({BYTE(address8 & 0xFE), false, acked, std::vector<BYTE>(pData, pData + (count > 0 ? count : 0))});
    return acked;
}

bool CSimI2cBus::Read(BYTE address8, BYTE* pData, int count) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    CSimI2cDevice* device = DeviceAt(address8);
    bool acked = device && device->Read(pData, count);
    if (!acked)
        for (int i = 0; i < count; ++i) pData[i] = 0xFF;  // an idle bus reads high
    m_log.push_back({BYTE(address8 & 0xFE), true, acked, std::vector<BYTE>(pData, pData + (count > 0 ? count : 0))});
    return acked;
}

bool CSimI2cBus::WriteRead(BYTE address8, const BYTE* pOut, int outCount, BYTE* pIn, int inCount) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // The lock spans both halves, so no other thread can move the register pointer in between. A
    // refused write skips the read, leaving pIn untouched and one log entry instead of two.
    return Write(address8, pOut, outCount) && Read(address8, pIn, inCount);
}

std::vector<I2cTransaction> CSimI2cBus::Log() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_log;
}

void CSimI2cBus::ClearLog() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_log.clear();
}

void CSimBand::SetCarriers(const std::vector<Carrier>& carriers) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_carriers = carriers;
}

std::vector<Carrier> CSimBand::Carriers() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_carriers;
}

const Carrier* CSimBand::Find(DWORD frequencyHz, DWORD toleranceHz) const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    for (const Carrier& c : m_carriers) {
        // DWORD is unsigned, so the smaller is taken from the larger; a plain difference could
        // wrap to a huge value.
        DWORD diff = c.frequencyHz > frequencyHz ? c.frequencyHz - frequencyHz : frequencyHz - c.frequencyHz;
        if (diff <= toleranceHz) return &c;
    }
    return nullptr;
}

void CSimBand::SetTunedFrequency(DWORD frequencyHz) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_tunedHz = frequencyHz;
}

DWORD CSimBand::TunedFrequency() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_tunedHz;
}

bool CSimBand::Locked() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // 0 means nothing was tuned yet, so it must not match a carrier near 0 Hz.
    return m_tunedHz != 0 && Find(m_tunedHz) != nullptr;
}

CSimBand& CSimBand::Default() {
    static CSimBand band;
    return band;
}

}  // namespace simhw
