/*
 * Controls a DV tape device through three external-device interfaces taken from its filter, and
 * sets the display size of a DV decoder. Init fetches the interfaces, and the other camera methods
 * work from those pointers, answering with a fallback while one is missing. The resolution setters
 * belong to the general filter wrapper and ask the filter for the decoder interface at each call.
 */
#include "DvDeviceWrappers.h"

#include <stdio.h>
#include <string.h>

#include "ComHelpers.h"

namespace {

// The COM identity of an object (its IUnknown), without a reference.
IUnknown* Identity(IUnknown* pObject) {
    // The pointer comes back already released, so it serves only for comparing while the caller
    // still holds the object. COM answers IID_IUnknown with the same pointer whichever interface
    // of an object is asked.
    IUnknown* pUnk = NULL;
    if (!pObject || FAILED(pObject->QueryInterface(IID_IUnknown, (void**)&pUnk)) || !pUnk) return NULL;
    pUnk->Release();
    return pUnk;
}

}  // namespace

// ---------------------------------------------------------------- camera

CMicrosoftDvCameraAndVcrWrapper::~CMicrosoftDvCameraAndVcrWrapper() { ReleaseInterfaces(); }

void CMicrosoftDvCameraAndVcrWrapper::ReleaseInterfaces() {
    ReleaseInterface(m_pDevice);
    ReleaseInterface(m_pTransport);
    ReleaseInterface(m_pTimecode);
}

BOOL CMicrosoftDvCameraAndVcrWrapper::Init() {
    ReleaseInterfaces();
    if (!CFilterWrapper::Init()) return FALSE;
    // All three are asked for before the result is judged, so a FALSE return can leave some
    // pointers set; the next Init or the destructor lets them go.
    BOOL bDevice = QueryFilter(m_pFilter, IID_IAMExtDevice, &m_pDevice);
    BOOL bTransport = QueryFilter(m_pFilter, IID_IAMExtTransport, &m_pTransport);
    BOOL bTimecode = QueryFilter(m_pFilter, IID_IAMTimecodeReader, &m_pTimecode);
    return bDevice && bTransport && bTimecode;
}

Device1394_Type CMicrosoftDvCameraAndVcrWrapper::GetWorkMode() {
    if (!m_pDevice) return DEVICE1394_NONE;
    LONG lType = 0;
    if (FAILED(m_pDevice->GetCapability(ED_DEVCAP_DEVICE_TYPE, &lType, NULL))) return DEVICE1394_NONE;
    if (lType == 0) return DEVICE1394_TYPE0;
    if (lType == ED_DEVTYPE_VCR) return DEVICE1394_VCR;
    return DEVICE1394_OTHER;
}

BOOL CMicrosoftDvCameraAndVcrWrapper::SetTransportMode(long lMode) {
    if (!m_pTransport) return FALSE;
    return SUCCEEDED(m_pTransport->put_Mode(lMode));
}

long CMicrosoftDvCameraAndVcrWrapper::GetPlayState() {
    LONG lMode = -1;
    if (m_pTransport) m_pTransport->get_Mode(&lMode);
    return lMode;
}

BOOL CMicrosoftDvCameraAndVcrWrapper::GetPlayRate(DWORD* pdwRate) {
    if (!m_pTransport || !pdwRate) return FALSE;
    // The doubled rate is cut towards zero: 0.5 gives 1 and 0.25 gives 0. The step through long
    // keeps a reverse rate as a negative bit pattern, so -1.0 gives 0xFFFFFFFE.
    double dRate = 0;
    if (FAILED(m_pTransport->get_Rate(&dRate))) return FALSE;
    *pdwRate = (DWORD)(long)(dRate * 2);
    return TRUE;
}

void CMicrosoftDvCameraAndVcrWrapper::GetTimeCodeText(char* pszText) {
    char szText[32] = DV_TIMECODE_START_TEXT;
    if (m_pTimecode) {
        TIMECODE_SAMPLE sample;
        memset(&sample, 0, sizeof(sample));
        sample.dwFlags = ED_DEVCAP_TIMECODE_READ;
        if (SUCCEEDED(m_pTimecode->GetTimecode(&sample))) {
            // The time is packed as two decimal digits per byte, hence the hex format: 0x01234510
            // prints as "01:23:45", and the lowest byte, the frames, is dropped.
            DWORD dw = sample.timecode.dwFrames;
            snprintf(szText, sizeof(szText), "%.2x:%.2x:%.2x", (unsigned)((dw >> 24) & 0xFF),
                     (unsigned)((dw >> 16) & 0xFF), (unsigned)((dw >> 8) & 0xFF));
        }
    }
    if (pszText) memcpy(pszText, szText, strlen(szText) + 1);
}

BOOL CMicrosoftDvCameraAndVcrWrapper::IsSameDevice() {
    if (!m_pFilter || !m_pDevice) return FALSE;
    IAMExtDevice* pNow = NULL;
    if (!QueryFilter(m_pFilter, IID_IAMExtDevice, &pNow)) return FALSE;
    BOOL bSame = Identity(pNow) == Identity(m_pDevice);
    pNow->Release();
    return bSame;
}

// ---------------------------------------------------------------- splitter and decoder

BOOL CFilterWrapper::SetDynamicPins(BOOL bDynamic) {
    m_bDynamicPins = bDynamic;
    return TRUE;
}

BOOL CFilterWrapper::SetDisplayResolution(long lValue) {
    if (!m_pFilter) return FALSE;
    IIPDVDec* pDecoder = NULL;
    // Only S_OK counts as success; a pointer that came with another code is still released.
    if (m_pFilter->QueryInterface(IID_IIPDVDec, (void**)&pDecoder) != S_OK || !pDecoder) {
        if (pDecoder) pDecoder->Release();
        return FALSE;
    }
    pDecoder->put_IPDisplay(lValue);
    pDecoder->Release();
    return TRUE;
}

BOOL CFilterWrapper::SetHalfResolution() { return SetDisplayResolution(DVRESOLUTION_HALF); }
