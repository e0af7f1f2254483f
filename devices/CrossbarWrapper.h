// CCrossbarWrapper: the wrapper of a capture card's crossbar filter. It
// switches the crossbar's inputs by a source index (0, 1, 2) through a pin
// map per card: video to output 0, audio to output 1.
#pragma once

#include "FilterWrapper.h"

class CCrossbarWrapper : public CFilterWrapper {
public:
    CCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);

    // Root Init, then the pin map.
    BOOL Init() override;
    virtual BOOL RouteVideo(int nSource);
    virtual BOOL RouteAudio(int nSource);
    // Default map: video inputs 0, 1, 2; audio inputs 3, 4, 5.
    virtual void SetPinMap();

    // Routes crossbar input nInput to output nOutput; FALSE without routing
    // when either index is outside the crossbar's pin counts.
    BOOL Route(int nInput, int nOutput);

    int m_anVideoInput[3];
    int m_anAudioInput[3];

protected:
    // Sources 1 and 2 stand for themselves; every other value for source 0.
    static int SourceSlot(int nSource) { return nSource == 1 || nSource == 2 ? nSource : 0; }
    void SetMap(int v0, int v1, int v2, int a0, int a1, int a2);
};

// A crossbar whose routing card classes may replace; audio sources 1 and 2
// share input 4.
class CRoutableCrossbarWrapper : public CCrossbarWrapper {
public:
    CRoutableCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid);
    CRoutableCrossbarWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude);

    BOOL RouteVideo(int nSource) override;
    BOOL RouteAudio(int nSource) override;
    void SetPinMap() override;
    virtual BOOL Route(int nInput, int nOutput);
};
