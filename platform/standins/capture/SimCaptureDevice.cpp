/*
 * Holds the state of one simulated card for everything in the process that uses it. Acquire hands
 * out the shared device; its constructor builds the tuner and the family's devices, then applies
 * the prefix's settings. Callers change routing, standard and controls through setters guarded by
 * m_lock, and the picture functions read that state back when a frame is drawn. The destructor
 * leaves the tuned frequency in a static record, from which the next device of the same family
 * starts.
 */
#include "SimCaptureDevice.h"

#include <dshow.h>

#include <cstdio>

#include "SecondSeriesCards.h"
#include "TestCard.h"
#include "transports/SimCardBusSet.h"

namespace {
// What the card's tuner was tuned to when its last filter went away.
struct RetainedTuning {
    simhw::CLock lock;
    // NULL until a device with a tuner has been destroyed, so the first device finds no match and
    // keeps the band's own starting frequency.
    const CaptureFamily* pFamily = NULL;
    DWORD hz = 0;
};
RetainedTuning& Retained() {
    static RetainedTuning s_retained;
    return s_retained;
}
}  // namespace

std::shared_ptr<CSimCaptureDevice> CSimCaptureDevice::Acquire() {
    static simhw::CLock s_lock;
    // A weak pointer does not keep the card alive: it goes with its last user, and the next call
    // builds a new one, reading the family again. The lock keeps two threads from building one
    // each.
    static std::weak_ptr<CSimCaptureDevice> s_device;
    std::lock_guard<simhw::CLock> guard(s_lock);
    std::shared_ptr<CSimCaptureDevice> pDevice = s_device.lock();
    if (!pDevice) {
        pDevice = std::make_shared<CSimCaptureDevice>(PrefixCaptureFamily());
        s_device = pDevice;
    }
    return pDevice;
}

CSimCaptureDevice::CSimCaptureDevice(const CaptureFamily* pFamily)
    : m_pFamily(pFamily), m_lCrossbarInputs(CrossbarInputsOf(pFamily)), m_lStandard(AnalogVideo_PAL_D) {
    m_card.CardBusSet().SetDeviceIds(pFamily->wFirstId, pFamily->wSecondId);
    m_card.AltCardBusSet().SetDeviceIds(pFamily->wFirstId, pFamily->wSecondId);
    std::vector<simhw::Carrier> carriers;
    for (DWORD hz : PrefixCarriers()) carriers.push_back({hz, 3});
    m_band.SetCarriers(carriers);
    // The tuner comes first because the demodulator is given its pointer. Without a tuner both
    // stay null, and the extras below receive a null tuner.
    if (pFamily->bTuner) {
        m_pTuner.reset(new simhw::CSimPllTuner(&m_band));
        m_pDemod.reset(new simhw::CSimIfDemod(&m_band, m_pTuner.get()));
        m_card.Bus().AttachDevice(0xC0, m_pTuner.get());
        m_card.Bus().AttachDevice(0x86, m_pDemod.get());
    }
    // The family's EEPROM layout, remote receiver and box devices.
    m_pExtras.reset(new CCardExtras(pFamily, m_card, m_pTuner.get()));
    // The encoder boxes start routed to their tuner (or, without one, to
    // composite video and the line's sound).
    if (IsEncoderBox(pFamily)) {
        // The numbers index the box tables in InputType. With five inputs, 2 and 4 are the tuner's
        // video and sound; with three, 0 is composite and 2 the line sound.
        BOOL bTuner = m_lCrossbarInputs == 5;
        m_lVideoInput = bTuner ? 2 : 0;
        m_lAudioInput = bTuner ? 4 : 2;
    }
    m_strLogFile = ReadCaptureSetting(L"LogFile");
    LoadFailures(ReadCaptureSetting(L"Fail"));
    // Receives the whole device, so it has to run after the card, tuner and extras exist.
    ApplySecondSeriesCard(*this);
    if (m_pTuner) {
        RetainedTuning& retained = Retained();
        std::lock_guard<simhw::CLock> guard(retained.lock);
        // A frequency left by another family is ignored.
        if (retained.pFamily == pFamily) m_band.SetTunedFrequency(retained.hz);
    }
}

CSimCaptureDevice::~CSimCaptureDevice() {
    // A card without a tuner leaves the record of an earlier one untouched.
    if (!m_pTuner) return;
    RetainedTuning& retained = Retained();
    std::lock_guard<simhw::CLock> guard(retained.lock);
    retained.pFamily = m_pFamily;
    retained.hz = m_band.TunedFrequency();
}

void CSimCaptureDevice::LoadFailures(const std::wstring& text) {
    // "Interface::Method=0x80004005[*times]" entries separated by ';'.
    size_t start = 0;
    // For example, "A::B=0x80004005*2" makes the next two A::B calls return E_FAIL, after which
    // the call runs normally. Without "*2" it fails until FailCall changes it.
    while (start < text.size()) {
        size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring entry = text.substr(start, end - start);
        start = end + 1;
        size_t eq = entry.find(L'=');
        // Entries without "=" or without a call name are skipped, which also covers the empty text
        // between two semicolons.
        if (eq == std::wstring::npos || eq == 0) continue;
        std::string call;
        for (size_t i = 0; i < eq; ++i) call += char(entry[i] < 128 ? entry[i] : '?');
        const wchar_t* pValue = entry.c_str() + eq + 1;
        wchar_t* pEnd = NULL;
        // Base 0 lets the number be written in hexadecimal with 0x, in octal or in decimal.
        HRESULT hr = HRESULT(wcstoul(pValue, &pEnd, 0));
        LONG times = -1;
        if (pEnd && *pEnd == L'*') times = LONG(wcstol(pEnd + 1, NULL, 10));
        // Success codes are dropped, since TakeFailure's S_OK already means that the call runs
        // normally.
        if (FAILED(hr) && times != 0) FailCall(call, hr, times);
    }
}

void CSimCaptureDevice::Log(const std::string& line) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_log.push_back(line);
    if (!m_strLogFile.empty()) {
        // The file is opened and closed for every line, still under the lock, so lines from
        // several threads keep the order they have in m_log. If it cannot be opened, the line
        // stays in memory only.
        FILE* pFile = _wfopen(m_strLogFile.c_str(), L"ab");
        if (pFile) {
            fprintf(pFile, "%s\r\n", line.c_str());
            fclose(pFile);
        }
    }
}

std::string CSimCaptureDevice::LogText() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    std::string text;
    for (const std::string& line : m_log) text += line + "\n";
    return text;
}

void CSimCaptureDevice::ClearLog() {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // Only the lines in memory go; the log file keeps its text.
    m_log.clear();
}

HRESULT CSimCaptureDevice::TakeFailure(const char* pszCall) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    for (size_t i = 0; i < m_failures.size(); ++i) {
        Failure& failure = m_failures[i];
        if (failure.call != pszCall) continue;
        // Copied first, because the erase below ends the life of the entry that the reference
        // names.
        HRESULT hr = failure.hr;
        // A positive count drops by one per call and the entry goes at zero. A negative count is
        // never changed, so that failure lasts.
        if (failure.times > 0 && --failure.times == 0) m_failures.erase(m_failures.begin() + i);
        return hr;
    }
    return S_OK;
}

void CSimCaptureDevice::FailCall(const std::string& call, HRESULT hr, LONG times) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // Old entries for the call go first, so a new order replaces the old one and times 0 simply
    // cancels it. Stepping the index back after an erase keeps the next entry from being skipped;
    // at index 0 it wraps round and ++i brings it back to 0.
    for (size_t i = 0; i < m_failures.size(); ++i)
        if (m_failures[i].call == call) m_failures.erase(m_failures.begin() + i--);
    if (times != 0) m_failures.push_back({call, hr, times});
}

LONG CSimCaptureDevice::VideoInput() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_lVideoInput;
}
void CSimCaptureDevice::SetVideoInput(LONG input) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_lVideoInput = input;
}
LONG CSimCaptureDevice::AudioInput() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_lAudioInput;
}
void CSimCaptureDevice::SetAudioInput(LONG input) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_lAudioInput = input;
}
LONG CSimCaptureDevice::Standard() const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    return m_lStandard;
}
void CSimCaptureDevice::SetStandard(LONG standard) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_lStandard = standard;
}

BOOL CSimCaptureDevice::Locked() const {
    // Camera inputs always count as locked; only the tuner input depends on the band.
    if (InputType(VideoInput()) != PhysConn_Video_Tuner) return TRUE;
    return m_pFamily->bTuner && m_band.Locked();
}

LONG CSimCaptureDevice::ProcAmp(int property) const {
    std::lock_guard<simhw::CLock> guard(m_lock);
    // Valid indexes are 0 to 4. Others read as 0 here and are ignored by SetProcAmp.
    return property >= 0 && property < 5 ? m_alProcAmp[property] : 0;
}
void CSimCaptureDevice::SetProcAmp(int property, LONG value) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    if (property >= 0 && property < 5) m_alProcAmp[property] = value;
}

void CSimCaptureDevice::SetCaptureSize(LONG lWidth, LONG lHeight) {
    std::lock_guard<simhw::CLock> guard(m_lock);
    m_lCaptureWidth = lWidth;
    m_lCaptureHeight = lHeight;
}

void CSimCaptureDevice::CaptureSize(LONG* plWidth, LONG* plHeight) const {
    // One lock covers both values, so the width and height come from the same SetCaptureSize call.
    std::lock_guard<simhw::CLock> guard(m_lock);
    *plWidth = m_lCaptureWidth;
    *plHeight = m_lCaptureHeight;
}

LONG CSimCaptureDevice::InputType(LONG input) const {
    if (IsEncoderBox(m_pFamily)) {
        // The boxes' crossbars: composite, S-Video, then the tuner's video,
        // the line's sound and the tuner's sound (the last two absent on a
        // box without a tuner input).
        static const LONG c_withTuner[5] = {PhysConn_Video_Composite, PhysConn_Video_SVideo, PhysConn_Video_Tuner,
                                            PhysConn_Audio_Line, PhysConn_Audio_Tuner};
        static const LONG c_withoutTuner[3] = {PhysConn_Video_Composite, PhysConn_Video_SVideo, PhysConn_Audio_Line};
        const LONG lLine = PhysConn_Audio_Line;
        // An index outside the table counts as line sound, as it does for the other cards below.
        if (m_lCrossbarInputs == 5) return input >= 0 && input < 5 ? c_withTuner[input] : lLine;
        return input >= 0 && input < 3 ? c_withoutTuner[input] : lLine;
    }
    BOOL bSVideoFirst = SVideoBeforeComposite(m_pFamily);
    switch (input) {
    case 0: return PhysConn_Video_Tuner;
    case 1: return bSVideoFirst ? PhysConn_Video_SVideo : PhysConn_Video_Composite;
    case 2: return bSVideoFirst ? PhysConn_Video_Composite : PhysConn_Video_SVideo;
    case 3: return PhysConn_Audio_Tuner;
    default: return PhysConn_Audio_Line;
    }
}

const char* CSimCaptureDevice::InputName(LONG input) const {
    // Tuner sound and line sound share the text "Audio".
    switch (InputType(input)) {
    case PhysConn_Video_Tuner: return "Tuner";
    case PhysConn_Video_Composite: return "Composite";
    case PhysConn_Video_SVideo: return "S-Video";
    default: return "Audio";
    }
}

TestCardInfo CSimCaptureDevice::PictureInfo(LONG lFrame) const {
    // No lock is taken here because the getters used below take m_lock themselves.
    TestCardInfo info;
    char szName[256];
    WideCharToMultiByte(CP_ACP, 0, Family().pszCapture, -1, szName, sizeof(szName), NULL, NULL);
    info.card = szName;
    info.tunedHz = TunedHz();
    info.input = InputName(VideoInput());
    info.standard = StandardName(Standard());
    info.locked = Locked();
    info.frame = lFrame;
    return info;
}

void CSimCaptureDevice::DrawPicture(LONG lFrame, BYTE* pBits, int width, int height) const {
    DrawTestCard(PictureInfo(lFrame), pBits, width, height);
}

const char* CSimCaptureDevice::StandardName(LONG standard) {
    static const struct { LONG value; const char* name; } c_names[] = {
        {AnalogVideo_NTSC_M, "NTSC_M"},   {AnalogVideo_NTSC_M_J, "NTSC_M_J"}, {AnalogVideo_NTSC_433, "NTSC_433"},
        {AnalogVideo_PAL_B, "PAL_B"},     {AnalogVideo_PAL_D, "PAL_D"},       {AnalogVideo_PAL_G, "PAL_G"},
        {AnalogVideo_PAL_H, "PAL_H"},     {AnalogVideo_PAL_I, "PAL_I"},       {AnalogVideo_PAL_M, "PAL_M"},
        {AnalogVideo_PAL_N, "PAL_N"},     {AnalogVideo_PAL_60, "PAL_60"},     {AnalogVideo_SECAM_B, "SECAM_B"},
        {AnalogVideo_SECAM_D, "SECAM_D"}, {AnalogVideo_SECAM_K, "SECAM_K"},   {AnalogVideo_PAL_N_COMBO, "PAL_N_COMBO"},
    };
    // The standards are single bits and the match is exact, so a mask of several, such as PAL_B
    // with PAL_D, gives "?".
    for (const auto& entry : c_names)
        if (entry.value == standard) return entry.name;
    return "?";
}
