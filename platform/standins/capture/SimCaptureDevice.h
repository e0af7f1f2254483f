// The simulated card of this process, shared by its capture filter and its
// companions: the simhw card with a tuner on its bus, the band, the routed
// input, the video standard, the picture controls, the call log and the
// calls told to fail.
#pragma once

#include <windows.h>

#include <memory>
#include <mutex>

#include "SimLock.h"
#include <string>
#include <vector>

#include "CardHardware.h"
#include "CaptureFamilies.h"
#include "SimCard.h"
#include "TestCard.h"
#include "tuners/SimTuners.h"

class CSimCaptureDevice {
public:
    // The device of this process (made on first use; lives until the last release).
    static std::shared_ptr<CSimCaptureDevice> Acquire();

    explicit CSimCaptureDevice(const CaptureFamily* pFamily);
    // The tuner keeps its frequency while the card is powered: the next
    // device of the same family in this process starts tuned to it.
    ~CSimCaptureDevice();

    const CaptureFamily& Family() const { return *m_pFamily; }
    simhw::CSimCard& Card() { return m_card; }
    simhw::CSimBand& Band() { return m_band; }
    CCardExtras& Extras() { return *m_pExtras; }

    // Appends a line to the log (and to the "LogFile" of the prefix when set).
    void Log(const std::string& line);
    std::string LogText() const;
    void ClearLog();
    // The result a call is told to give: S_OK when it should run normally.
    HRESULT TakeFailure(const char* pszCall);
    void FailCall(const std::string& call, HRESULT hr, LONG times);
    // Failures of the prefix's "Fail" setting.
    void LoadFailures(const std::wstring& text);

    // Routed video input (crossbar input pin index) and audio input.
    LONG VideoInput() const;
    void SetVideoInput(LONG input);
    LONG AudioInput() const;
    void SetAudioInput(LONG input);
    LONG Standard() const;
    void SetStandard(LONG standard);
    // The picture is locked: a camera input, or the tuner on a carrier.
    BOOL Locked() const;
    DWORD TunedHz() const { return m_band.TunedFrequency(); }
    LONG ProcAmp(int property) const;
    void SetProcAmp(int property, LONG value);
    // The size last set on the capture pin (0 x 0 before any): what the
    // encoder cards' hardware encoder takes in.
    void SetCaptureSize(LONG lWidth, LONG lHeight);
    void CaptureSize(LONG* plWidth, LONG* plHeight) const;
    LONG FrameLimit() const { return m_lFrameLimit; }
    void SetFrameLimit(LONG frames) { m_lFrameLimit = frames; }
    // Whether the card's pins hold their data back (IKavSimCapture::HoldData).
    BOOL DataHeld() const { return m_bDataHeld; }
    void HoldData(BOOL bHold) { m_bDataHeld = bHold; }
    // Physical kind of a crossbar input, in the driver's order: tuner
    // video, composite and S-Video (S-Video first on some cards), tuner
    // audio, then line audio; the encoder boxes have their own order.
    LONG InputType(LONG input) const;
    // Inputs of the card's crossbar (CrossbarInputsOf, read once).
    LONG CrossbarInputs() const { return m_lCrossbarInputs; }
    // Text of a crossbar input ("Tuner", "Composite", "S-Video", "Audio").
    const char* InputName(LONG input) const;
    static const char* StandardName(LONG standard);
    // What the card's picture shows now (frame lFrame).
    TestCardInfo PictureInfo(LONG lFrame) const;
    // Draws the card's picture now (the test card of the tuned frequency,
    // input and standard, frame lFrame) into a bottom-up 24-bit DIB.
    void DrawPicture(LONG lFrame, BYTE* pBits, int width, int height) const;

private:
    struct Failure {
        std::string call;
        HRESULT hr;
        LONG times;
    };

    const CaptureFamily* m_pFamily;
    simhw::CSimBand m_band;
    simhw::CSimCard m_card;
    std::unique_ptr<simhw::CSimPllTuner> m_pTuner;
    std::unique_ptr<simhw::CSimIfDemod> m_pDemod;
    std::unique_ptr<CCardExtras> m_pExtras;  // the family's own devices
    mutable simhw::CLock m_lock;
    std::vector<std::string> m_log;
    std::vector<Failure> m_failures;
    std::wstring m_strLogFile;
    LONG m_lCrossbarInputs;
    LONG m_lVideoInput = 0;
    LONG m_lAudioInput = 3;
    LONG m_lStandard;
    LONG m_alProcAmp[5] = {128, 128, 128, 128, 128};
    volatile LONG m_lFrameLimit = 0;
    volatile BOOL m_bDataHeld = FALSE;
    LONG m_lCaptureWidth = 0;
    LONG m_lCaptureHeight = 0;
};
