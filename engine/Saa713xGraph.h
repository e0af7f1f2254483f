// CSaa713xGraph: the graph object of the TV cards built on the SAA7130/7134
// decoders. It finds the card's capture and crossbar filters and the audio
// capture device; every record format is made by software filters.
#pragma once

#include <windows.h>

#include "CardGraphCore.h"
#include "CaptureWrapper.h"
#include "CrossbarWrapper.h"
#include "RecordSteps.h"

class CSaa713xGraph {
public:
    CSaa713xGraph();
    virtual ~CSaa713xGraph();

    // Finds the card's devices and adds the preview filters; nonzero keeps
    // the object. On failure no filter wrapper is left.
    int Detect();
    void FreeDeviceLists();
    void ResetMembers();
    void Close();

    int MuteCard(int nMute);
    // 1 NTSC-M, 0 PAL-D on the decoder; other values nothing.
    void SetMode(int nMode);
    // Reads the decoder's standard; 1 for the NTSC family.
    int GetMode();
    // -1 without capture filter, else the decoder's horizontal lock.
    int GetDataSignal();
    // Capture size of view-size index 0, 1 or 2 for the decoder's standard.
    int SetVidoViewSize(int nIndex);
    int IsHaveCard() const { return m_pCapture != NULL; }
    int GetCardType() const { return m_nCardType; }
    const CStringArray& GetAudioInputArray() const { return m_core.GetAudioInputArray(); }

    CCardGraphCore m_core;
    CRecordStepTable<CSaa713xGraph> m_table1;
    CRecordStepTable<CSaa713xGraph> m_table2;

    CCaptureWrapper* m_pCapture;    // owned by m_core.m_graph
    CCrossbarWrapper* m_pCrossbar;  // owned by m_core.m_graph
    int m_nCardType;                // DVHAL_TYPE: 1 maker's names, 0 generic "713x_3" names
    int m_nInputCode;               // 1 composite, 2 S-Video, 3 tuner
    int m_nCurrentSource;
    long m_lDecoderStandard;
    BOOL m_bPal;
    int m_nViewSizeIndex;
    int m_nDefaultViewSizeIndex;
    int m_nShowQuality;
    int m_nHalfRate;
    int m_nMpeg4Width;
    int m_nMpeg4Height;
    BOOL m_bMpeg4Audio;
    int m_nInputLevel;
    int m_nCountryCode;
    long m_lLastFrequency;

private:
    BOOL AddCardFilters();

    CSaa713xGraph(const CSaa713xGraph&);
    CSaa713xGraph& operator=(const CSaa713xGraph&);
};
