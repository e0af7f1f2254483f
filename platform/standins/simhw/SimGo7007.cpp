/*
 * Answers the GO7007 driver's private I2C and information calls by passing them to the simulated
 * card's bus or by filling a block of capability tables. A transfer takes the lock, asks
 * TakeFailure for an injected error, goes to the bus only when there is none, and leaves through
 * Logged, so a refused call is recorded too. The method numbers 4, 5, 6, 7 and 13 tie log entries
 * to the rules set with FailMethod. With an outer unknown, identity and reference counting go to
 * it; otherwise the object counts its own references and deletes itself.
 */
#include "SimGo7007.h"

#include <string.h>

namespace simhw {

CSimGo7007::CSimGo7007(CSimI2cBus& bus, IUnknown* pOuter) : m_bus(bus), m_pOuter(pOuter) {}

HRESULT CSimGo7007::QueryOwnInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = NULL;
    if (riid == IID_IGo7007I2c)
        *ppv = static_cast<IGo7007I2c*>(this);
    else if (riid == IID_IGo7007Info)
        *ppv = static_cast<IGo7007Info*>(this);
    else
        return E_NOINTERFACE;
    // AddRef forwards to the outer unknown when there is one, so the reference handed out here is
    // counted where Release will drop it.
    AddRef();
    return S_OK;
}

STDMETHODIMP CSimGo7007::QueryInterface(REFIID riid, void** ppv) {
    if (m_pOuter) return m_pOuter->QueryInterface(riid, ppv);
    // Both bases derive from IUnknown, so one is picked for good: COM needs the same IUnknown
    // pointer on every query. A null ppv falls through to QueryOwnInterface, which returns
    // E_POINTER.
    if (ppv && riid == IID_IUnknown) {
        *ppv = static_cast<IGo7007I2c*>(this);
        AddRef();
        return S_OK;
    }
    return QueryOwnInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) CSimGo7007::AddRef() {
    if (m_pOuter) return m_pOuter->AddRef();
    return ULONG(InterlockedIncrement(&m_cRef));
}

STDMETHODIMP_(ULONG) CSimGo7007::Release() {
    if (m_pOuter) return m_pOuter->Release();
    // The count is kept in a local because the members are gone after the delete. An object that
    // counts for itself must have been made with new.
    LONG c = InterlockedDecrement(&m_cRef);
    if (c == 0) delete this;
    return ULONG(c);
}

// Callers hold m_lock. The first rule that fits wins, and a rule address of 0 fits any device;
// S_OK means no rule fits.
HRESULT CSimGo7007::TakeFailure(int method, DWORD address) {
    for (size_t i = 0; i < m_failures.size(); ++i) {
        Failure& f = m_failures[i];
        if (f.method != method || (f.address && f.address != address)) continue;
        // Copied out first, since the erase below ends the life of f. A rule with times 2 drops to
        // 1, then to 0 and is removed; a negative count is not lowered, so the rule stays.
        HRESULT hr = f.hr;
        if (f.times > 0 && --f.times == 0) m_failures.erase(m_failures.begin() + i);
        return hr;
    }
    return S_OK;
}

void CSimGo7007::FailMethod(int method, DWORD address, HRESULT hr, int times) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // A stored 0 would act as a rule that never runs out, because TakeFailure counts down positive
    // values only.
    if (times != 0) m_failures.push_back({method, address, hr, times});
}

HRESULT CSimGo7007::Logged(Go7007Call call) {
    m_calls.push_back(call);
    return call.hr;
}

// The sub-address bytes of a transfer: one, or two (high byte first).
static std::vector<BYTE> SubBytes(DWORD width, DWORD sub) {
    // Sub-address 0x1234 gives 0x12, 0x34 at width 16 and just 0x34 at other widths.
    if (width == 16) return {BYTE(sub >> 8), BYTE(sub)};
    return {BYTE(sub)};
}

STDMETHODIMP CSimGo7007::WriteRegister(DWORD address, DWORD width, DWORD subAddress, DWORD value, DWORD flags) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    HRESULT hr = TakeFailure(5, address);
    if (SUCCEEDED(hr)) {
        std::vector<BYTE> bytes = SubBytes(width, subAddress);
        // Only the low byte of value goes to the bus, though the log keeps it whole: width 16,
        // sub-address 0x0102 and value 0x55 send 01 02 55.
        bytes.push_back(BYTE(value));
        hr = m_bus.Write(BYTE(address), bytes.data(), int(bytes.size())) ? S_OK : E_FAIL;
    }
    return Logged({5, address, width, subAddress, value, flags, {}, hr});
}

STDMETHODIMP CSimGo7007::ReadRegister(DWORD address, DWORD width, DWORD subAddress, BYTE* pValue, DWORD flags) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // A null pointer is refused without asking TakeFailure, so it does not use up a counted
    // failure.
    HRESULT hr = pValue ? TakeFailure(6, address) : E_POINTER;
    // The bus fills this local, so the caller's byte changes only when the whole transfer
    // succeeds.
    BYTE value = 0;
    if (SUCCEEDED(hr)) {
        std::vector<BYTE> sub = SubBytes(width, subAddress);
        hr = m_bus.WriteRead(BYTE(address), sub.data(), int(sub.size()), &value, 1) ? S_OK : E_FAIL;
        if (SUCCEEDED(hr)) *pValue = value;
    }
    return Logged({6, address, width, subAddress, value, flags, {}, hr});
}

STDMETHODIMP CSimGo7007::WriteBlock(DWORD address, DWORD width, DWORD subAddress, DWORD count, const BYTE* pData,
                                    DWORD flags) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    std::vector<BYTE> data;
    if (pData && count <= 4096) data.assign(pData, pData + count);
    // A null pointer is accepted only for an empty block.
    HRESULT hr = pData || count == 0 ? TakeFailure(7, address) : E_POINTER;
    if (SUCCEEDED(hr)) hr = m_bus.Write(BYTE(address), data.data(), int(data.size())) ? S_OK : E_FAIL;
    return Logged({7, address, width, subAddress, count, flags, data, hr});
}

STDMETHODIMP CSimGo7007::WriteAfterHeader(DWORD headerLength, const BYTE* pHeader, DWORD valueLength,
                                          const BYTE* pValue, DWORD flags) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // The header is one device address byte and up to two sub-address bytes. The check must come
    // before pHeader is read; a refused call is logged with zero fields and uses up no failure
    // rule.
    if (!pHeader || headerLength < 1 || headerLength > 3 || (valueLength && !pValue) || valueLength > 256)
        return Logged({13, 0, 0, 0, 0, flags, {}, E_INVALIDARG});
    DWORD address = pHeader[0];
    // Header {0xBA, 0x30} with value {1} sends 30 01 to device 0xBA and is logged with width 8 and
    // sub-address 0x30.
    std::vector<BYTE> bytes(pHeader + 1, pHeader + headerLength);
    DWORD sub = headerLength > 1 ? pHeader[1] : 0;
    if (valueLength) bytes.insert(bytes.end(), pValue, pValue + valueLength);
    HRESULT hr = TakeFailure(13, address);
    if (SUCCEEDED(hr)) hr = m_bus.Write(BYTE(address), bytes.data(), int(bytes.size())) ? S_OK : E_FAIL;
    std::vector<BYTE> values;
    if (valueLength) values.assign(pValue, pValue + valueLength);
    return Logged({13, address, 8 * (headerLength - 1), sub, valueLength ? DWORD(pValue[0]) : 0u, flags, values, hr});
}

STDMETHODIMP CSimGo7007::GetDeviceInfo(BYTE* pInfo) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // The call has no device address, so a rule for method 4 fits only when it was set with
    // address 0.
    HRESULT hr = pInfo ? TakeFailure(4, 0) : E_POINTER;
    if (SUCCEEDED(hr)) FillDeviceInfo(pInfo);
    return Logged({4, 0, 0, 0, 0, 0, {}, hr});
}

std::vector<Go7007Call> CSimGo7007::Calls() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_calls;
}

void CSimGo7007::ClearCalls() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_calls.clear();
}

namespace {
// Returns entry i of a table in the block and raises the table's stored count to i + 1 if it was
// lower. Asking for entry 0 and then 1 leaves the count at 2; asking for 0 again does not lower
// it.
template <class T>
T* Record(BYTE* pInfo, int countOffset, int firstOffset, int i) {
    int32_t count = 0;
    memcpy(&count, pInfo + countOffset, 4);
    if (count < i + 1) {
        count = i + 1;
        memcpy(pInfo + countOffset, &count, 4);
    }
    return reinterpret_cast<T*>(pInfo + firstOffset + i * sizeof(T));
}
}  // namespace

void CSimGo7007::FillDeviceInfo(BYTE* pInfo) {
    // Record only raises counts, so they must start at zero, and fields not set below stay 0. The
    // buffer must hold KAV_GO7007_INFO_SIZE bytes.
    memset(pInfo, 0, KAV_GO7007_INFO_SIZE);
    StreamSetting* s = Record<StreamSetting>(pInfo, GO_INFO_STREAM_COUNT, GO_INFO_STREAMS, 0);
    strcpy(s->szName, "MPEG1");
    s->nCompressMode = 1;
    s->nSequence = 1;
    s->dwFlags = 0x3;
    s = Record<StreamSetting>(pInfo, GO_INFO_STREAM_COUNT, GO_INFO_STREAMS, 1);
    strcpy(s->szName, "MPEG4");
    s->nCompressMode = 4;
    s->dwFlags = 0x1;
    FrameRateSetting* f = Record<FrameRateSetting>(pInfo, GO_INFO_FRAMERATE_COUNT, GO_INFO_FRAMERATES, 0);
    f->nFrameRate = 30;
    f->nTvStandard = PROFILE_STANDARD_NTSC;
    f->dwFlags = 0x9;
    f = Record<FrameRateSetting>(pInfo, GO_INFO_FRAMERATE_COUNT, GO_INFO_FRAMERATES, 1);
    f->nFrameRate = 25;
    f->nTvStandard = PROFILE_STANDARD_PAL;
    f->dwFlags = 0x9;
    ResolutionSetting* r = Record<ResolutionSetting>(pInfo, GO_INFO_RESOLUTION_COUNT, GO_INFO_RESOLUTIONS, 0);
    r->nWidth = 720, r->nHeight = 480, r->nTvStandard = PROFILE_STANDARD_NTSC, r->dwFlags = 0x20B;
    r->nMaxBitrate = 8000000, r->nMinBitrate = 1000000;
    r = Record<ResolutionSetting>(pInfo, GO_INFO_RESOLUTION_COUNT, GO_INFO_RESOLUTIONS, 1);
    r->nWidth = 352, r->nHeight = 288, r->nTvStandard = PROFILE_STANDARD_PAL, r->dwFlags = 0x21B;
    r->nHSubOffset = 8, r->nVSubOffset = 4, r->byHScaleEnb = 1, r->byVScaleEnb = 1;
    r->nMaxBitrate = 3000000, r->nMinBitrate = 300000;
}

const char* CSimGo7007::ProfileFileText() {
    // The sections repeat records from FillDeviceInfo: mpeg1 has the mode and sequence of stream
    // 0, pal25 the rate of frame rate entry 1. Change them together.
    return "// Encoder profiles of the simulated GO7007 device\n"
           "[streamsetting]\nname=mpeg1\ncompress_mode=1\nsequence=1\n"
           "[frameratesetting]\nname=pal25\ntv_standard=PAL\nframe_rate=25\n";
}

}  // namespace simhw
