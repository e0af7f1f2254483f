// Wrapper of the DV camcorder device "Microsoft DV Camera and VCR": device
// type, tape transport and time code through DirectShow's external-device
// interfaces. The DV splitter and decoder are plain wrappers; their
// operations (SetDynamicPins, SetDisplayResolution, SetHalfResolution) are
// CFilterWrapper's.
#pragma once

#include "SoftwareFilterWrappers.h"
#include "contracts/DvInterfaces.h"

// Kind of IEEE 1394 device, as GetWorkMode tells it.
#include "Device1394Type.h"

// Start text of the time code, before a time code was read.
#define DV_TIMECODE_START_TEXT "当前时间:"
// Smallest buffer GetTimeCodeText writes into.
#define DV_TIMECODE_TEXT_SIZE 10

class CMicrosoftDvCameraAndVcrWrapper : public CFilterWrapper {
public:
    KAV_WRAPPER_CONSTRUCTORS(CMicrosoftDvCameraAndVcrWrapper)
    ~CMicrosoftDvCameraAndVcrWrapper() override;
    // Needs all three external-device interfaces.
    BOOL Init() override;

    Device1394_Type GetWorkMode();
    BOOL SetTransportMode(long lMode);
    // The transport mode, -1 when unknown.
    long GetPlayState();
    // Twice the play rate, in whole numbers (1.0 gives 2).
    BOOL GetPlayRate(DWORD* pdwRate);
    // "hh:mm:ss" of the tape, or the start text; pszText holds at least
    // DV_TIMECODE_TEXT_SIZE bytes.
    void GetTimeCodeText(char* pszText);
    // TRUE while the filter still answers with the device bound at Init.
    BOOL IsSameDevice();

    IAMExtTransport* m_pTransport = NULL;
    IAMExtDevice* m_pDevice = NULL;
    IAMTimecodeReader* m_pTimecode = NULL;

private:
    void ReleaseInterfaces();
};

static_assert(sizeof(DV_TIMECODE_START_TEXT) <= DV_TIMECODE_TEXT_SIZE, "the start text fits the caller's buffer");
