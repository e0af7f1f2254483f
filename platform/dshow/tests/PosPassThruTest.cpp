// CPosPassThru: seeking calls reach the upstream pin's IMediaSeeking.
#include <gtest/gtest.h>

#include "FakePins.h"

namespace {

// Lets a test choose the media time. A negative m_llMediaTime means none is known, and
// GetMediaTime then fails.
class CTimedPassThru : public CPosPassThru {
public:
    CTimedPassThru(IPin* pPin, HRESULT* phr) : CPosPassThru(TEXT("Timed"), NULL, phr, pPin) {}
    LONGLONG m_llMediaTime = -1;
    HRESULT GetMediaTime(LONGLONG* pStart, LONGLONG* pEnd) override {
        if (m_llMediaTime < 0)
            return E_FAIL;
        *pStart = m_llMediaTime;
        *pEnd = m_llMediaTime + 1;
        return S_OK;
    }
};

TEST(PosPassThru, CallsReachTheConnectedPeerAndFailWithoutOne) {
    CFakeConnectedPin pin;
    HRESULT hr = S_OK;
    IUnknown* pUnk = NULL;
    ASSERT_HRESULT_SUCCEEDED(CreatePosPassThru(NULL, FALSE, &pin, &pUnk));
    IMediaSeeking* pSeeking = NULL;
    ASSERT_HRESULT_SUCCEEDED(pUnk->QueryInterface(IID_IMediaSeeking, (void**)&pSeeking));
    LONGLONG llDuration = 0;
    EXPECT_EQ(S_OK, pSeeking->GetDuration(&llDuration));
    EXPECT_EQ(123450000, llDuration);
    LONGLONG llCur = 50000000, llStop = 90000000;
    EXPECT_EQ(S_OK, pSeeking->SetPositions(&llCur, AM_SEEKING_AbsolutePositioning, &llStop,
                                           AM_SEEKING_AbsolutePositioning));
    EXPECT_EQ(50000000, pin.m_peerPin.m_seeking.m_llCurrent);
    EXPECT_EQ(90000000, pin.m_peerPin.m_seeking.m_llStop);
    // A rate of zero is refused.
    EXPECT_EQ(E_INVALIDARG, pSeeking->SetRate(0.0));
    // The peer has no IMediaPosition.
    IMediaPosition* pPosition = NULL;
    ASSERT_HRESULT_SUCCEEDED(pUnk->QueryInterface(IID_IMediaPosition, (void**)&pPosition));
    REFTIME rt = 0;
    // The pass-through offers IMediaPosition itself, but a call has nowhere to go.
    EXPECT_EQ(E_NOTIMPL, pPosition->get_Duration(&rt));
    pin.m_bConnected = FALSE;
    // The same interface pointer now fails, so the peer is looked up at the call and not
    // remembered from creation.
    EXPECT_EQ(VFW_E_NOT_CONNECTED, pSeeking->GetDuration(&llDuration));
    pPosition->Release();
    pSeeking->Release();
    // Both interfaces count on the one object, so after their release this is the last reference.
    EXPECT_EQ(0u, pUnk->Release());
    (void)hr;
}

TEST(PosPassThru, OwnMediaTimeAnswersCurrentPositionInMediaTime) {
    CFakeConnectedPin pin;
    HRESULT hr = S_OK;
    CTimedPassThru* p = new CTimedPassThru(&pin, &hr);
    // A new object starts with a count of zero; this takes the reference that NonDelegatingRelease
    // gives back at the end, deleting it.
    p->NonDelegatingAddRef();
    pin.m_peerPin.m_seeking.m_llCurrent = 777;
    LONGLONG llCur = 0;
    EXPECT_EQ(S_OK, p->GetCurrentPosition(&llCur));
    EXPECT_EQ(777, llCur);  // passed upstream
    // A known media time takes precedence over upstream's 777.
    p->m_llMediaTime = 4000;
    EXPECT_EQ(S_OK, p->GetCurrentPosition(&llCur));
    EXPECT_EQ(4000, llCur);
    // The derived class reports media time only, so its 4000 would be wrong in frames.
    pin.m_peerPin.m_seeking.m_format = TIME_FORMAT_FRAME;
    EXPECT_EQ(S_OK, p->GetCurrentPosition(&llCur));
    EXPECT_EQ(777, llCur);  // not in media time: upstream answers
    p->NonDelegatingRelease();
}

}  // namespace
