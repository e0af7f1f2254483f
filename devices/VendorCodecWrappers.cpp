/*
 * Sets up an MPEG video decoder filter through two private interfaces. Init obtains both,
 * restricts the output formats and sets one parameter; any failure on the way makes it return
 * FALSE. The format and PAL methods use the configuration interface and return FALSE without it.
 */
#include "VendorCodecWrappers.h"

#include <string.h>

CMainConceptDemoMpegVideoDecoderWrapper::~CMainConceptDemoMpegVideoDecoderWrapper() {
    if (m_pDecoderParams) m_pDecoderParams->Release();
    if (m_pDecoderConfig) m_pDecoderConfig->Release();
    m_pDecoderParams = NULL;
    m_pDecoderConfig = NULL;
}

BOOL CMainConceptDemoMpegVideoDecoderWrapper::Init() {
    if (m_pDecoderParams) m_pDecoderParams->Release();
    if (m_pDecoderConfig) m_pDecoderConfig->Release();
    m_pDecoderParams = NULL;
    m_pDecoderConfig = NULL;
    if (!CFilterWrapper::Init()) return FALSE;
    // Both interfaces are asked for; either missing fails the Init.
    if (FAILED(m_pFilter->QueryInterface(IID_IMcDecoderParams, (void**)&m_pDecoderParams))) m_pDecoderParams = NULL;
    // If just one of the two is found, it stays held until the next Init or the destructor
    // releases it.
    if (FAILED(m_pFilter->QueryInterface(IID_IMcDecoderConfig, (void**)&m_pDecoderConfig))) m_pDecoderConfig = NULL;
    if (!m_pDecoderParams || !m_pDecoderConfig) return FALSE;
    // Packed YUY2 only.
    static const struct {
        DWORD dwFourCC;
        BOOL bOn;
    } s_aFormats[] = {{MAKEFOURCC('Y', 'U', 'Y', '2'), TRUE},  {MAKEFOURCC('B', 'G', 'R', '4'), FALSE},
                      {MAKEFOURCC('B', 'G', 'R', '3'), FALSE}, {MAKEFOURCC('R', '5', '5', '5'), FALSE},
                      {MAKEFOURCC('R', '5', '6', '5'), FALSE}, {MAKEFOURCC('U', 'Y', 'V', 'Y'), FALSE},
                      {MAKEFOURCC('Y', 'V', '1', '2'), FALSE}};
    // YUY2 is switched on before the others go off. The first refusal ends Init, and formats
    // already set are not restored.
    for (const auto& f : s_aFormats)
        if (!EnableOutputFormat(f.dwFourCC, f.bOn)) return FALSE;
    return SUCCEEDED(m_pDecoderParams->SetParameter(32, 0));
}

BOOL CMainConceptDemoMpegVideoDecoderWrapper::EnableOutputFormat(DWORD dwFourCC, BOOL bOn) {
    return m_pDecoderConfig && SUCCEEDED(m_pDecoderConfig->EnableOutputFormat(dwFourCC, bOn));
}

BOOL CMainConceptDemoMpegVideoDecoderWrapper::SetPalMode(int nFlag) {
    if (!m_pDecoderConfig) return FALSE;
    DWORD adwRecord[MC_DECODER_CONFIG_SIZE / 4];
    memset(adwRecord, 0, sizeof(adwRecord));
    // The record carries its own size in the first DWORD, filled in before GetConfig.
    adwRecord[0] = MC_DECODER_CONFIG_SIZE;
    if (FAILED(m_pDecoderConfig->GetConfig(adwRecord))) return FALSE;
    // Only this field changes; the rest goes back as it was read, so other settings survive.
    adwRecord[4] = (DWORD)nFlag;
    return SUCCEEDED(m_pDecoderConfig->SetConfig(adwRecord));
}
