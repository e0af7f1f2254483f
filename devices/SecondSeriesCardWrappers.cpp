/*
 * Defines the cards and crossbars that need no card family. The encoder boxes reach their I2C
 * devices through a property of the capture filter: OpenHardwareAccess attaches a bus to that
 * filter, while the remote keys are read from the filter directly, without the bus. PlenarBox and
 * Halmor share one key reader. Two crossbars choose their pin map from the driver's pin count.
 */
#include "SecondSeriesCardWrappers.h"

#include <string.h>

#include <new>

#include "EncoderPropertyBus.h"

// The last argument carries a class's own member setup. CPlenarBoxWrapper needs it because its
// Init releases any non-NULL m_pKsPropertySet, so the pointer must be NULL before the first call.
KAV_CAPTURE_CARD_DEFINITION(CTvAvCaptureWrapper, CCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CTftvCaptureWrapper, CCaptureWrapper, KAV_NOTHING)
KAV_CAPTURE_CARD_DEFINITION(CPlenarBoxWrapper, CCaptureWrapper, m_pKsPropertySet = NULL)
KAV_CAPTURE_CARD_DEFINITION(CHalmorDeviceWrapper, CCaptureWrapper, KAV_NOTHING)

KAV_CROSSBAR_CARD_DEFINITION(CTvAvCaptureCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CTftvCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CWendrelCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CMorvikCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CCalbrexCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CHalmorCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(C713xDTvCardCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(C713x4TvCardCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CTridVidCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CTridentUsbCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CDrabelCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CLisomarCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CTridentQuilletCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CConexantRaptorCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CPlenarBoxCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)
KAV_CROSSBAR_CARD_DEFINITION(CBlackBirdCrossbarWrapper, CCrossbarWrapper, KAV_NOTHING)


// ---------------------------------------------------------------------------
// PlenarBox and Halmor

CPlenarBoxWrapper::~CPlenarBoxWrapper() {
    StopRemoteKeyThread();  // the poller reads keys through this class
    if (m_pKsPropertySet) m_pKsPropertySet->Release();
    m_pKsPropertySet = NULL;
}

void CPlenarBoxWrapper::Configure() {
    // This address includes the read/write bit position, unlike the 7-bit kRemoteAddress7: 0xA2 is
    // 0x51 in 7-bit form.
    m_byEepromAddress = 0xA2;
    m_nRemotePeriod = 100;
}

BOOL CPlenarBoxWrapper::Init() {
    // Dropped before the base Init, so that a failure there leaves NULL and not a pointer from the
    // earlier binding.
    if (m_pKsPropertySet) m_pKsPropertySet->Release();
    m_pKsPropertySet = NULL;
    if (!CCaptureWrapper::Init()) return FALSE;
    if (FAILED(m_pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pKsPropertySet)))) {
        m_pKsPropertySet = NULL;
        return FALSE;
    }
    return m_pKsPropertySet != NULL;
}

// Replaces any earlier bus, which this object owns. When memory runs out, m_pBus is NULL and the
// hardware type is unchanged; when Attach fails, the new bus stays in m_pBus and its error is
// returned.
HRESULT CPlenarBoxWrapper::OpenHardwareAccess() {
    delete m_pBus;
    m_pBus = new (std::nothrow) CEncoderPropertyBus;
    if (!m_pBus) return E_OUTOFMEMORY;
    m_nHardwareType = 10;
    return m_pBus->Attach(m_pFilter, NULL);
}

// Register 0x30 tells whether a key is waiting and 0x31 holds it. Only the low byte counts: a
// status of 0x0101 passes as 1, 0x0100 does not. On FALSE *pKey is left untouched. It is static
// and takes the filter, so that the Halmor wrapper can use it too.
BOOL CPlenarBoxWrapper::ReadEncoderBoxKey(IUnknown* pFilter, BYTE* pKey) {
    if (!pFilter || !pKey) return FALSE;
    DWORD value = 0;
    if (!EncoderI2cGet(pFilter, kRemoteAddress7, 1, 0x30, &value) || (value & 0xFF) != 1) return FALSE;
    if (!EncoderI2cGet(pFilter, kRemoteAddress7, 1, 0x31, &value)) return FALSE;
    *pKey = BYTE(value);
    return TRUE;
}

BOOL CPlenarBoxWrapper::ReadRemoteKey(BYTE* pKey) { return ReadEncoderBoxKey(m_pFilter, pKey); }

BOOL CHalmorDeviceWrapper::Init() {
    // The name and EEPROM offsets are set before either base Init runs; the capture part starts
    // only once the filter part has succeeded.
    m_strCompanionName = "orvanta Halmor TvTuner";
    m_byEepromAddress = 0xA2;
    m_byEepromVendorOffset = 0xA0;
    m_byEepromModelOffset = 0xA1;
    if (!CFilterWrapper::Init()) return FALSE;
    return CCaptureWrapper::Init();
}

// As the PlenarBox's, with its own hardware type.
HRESULT CHalmorDeviceWrapper::OpenHardwareAccess() {
    delete m_pBus;
    m_pBus = new (std::nothrow) CEncoderPropertyBus;
    if (!m_pBus) return E_OUTOFMEMORY;
    m_nHardwareType = 15;
    return m_pBus->Attach(m_pFilter, NULL);
}

BOOL CHalmorDeviceWrapper::ReadRemoteKey(BYTE* pKey) { return CPlenarBoxWrapper::ReadEncoderBoxKey(m_pFilter, pKey); }

// ---------------------------------------------------------------------------
// Crossbars whose map depends on the driver's pin count

void CPlenarBoxCrossbarWrapper::SetPinMap() {
    // Six pins or more take the first map, five or fewer the second. The arguments are three video
    // inputs, then three audio inputs: in the first map source 0 has video input 2 and audio input
    // 4.
    if (m_nPinCount > 5)
        SetMap(2, 0, 1, 4, 3, -1);
    else
        SetMap(-1, 0, 1, -1, 2, -1);
}

void CBlackBirdCrossbarWrapper::SetPinMap() {
    // Exactly seven pins select the first map; any other count takes the second, whose audio
    // inputs are 4, 5 and 6.
    if (m_nPinCount == 7)
        SetMap(0, 2, 1, 3, 4, -1);
    else
        SetMap(1, 2, 0, 4, 5, 6);
}
