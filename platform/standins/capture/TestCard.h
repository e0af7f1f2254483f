// The picture of the simulated card: a test card that shows the card, the
// tuned frequency, the input and the video standard, or noise with the same
// captions when the tuner finds no carrier.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TestCardInfo {
    std::string card;
    DWORD tunedHz;
    std::string input;
    std::string standard;
    BOOL locked;
    LONG frame;
};

// Draws into a bottom-up 24-bit DIB of width x height (stride padded to 4).
void DrawTestCard(const TestCardInfo& info, BYTE* pBits, int width, int height);

// The frames of a live source: the card is drawn with GDI only when what it
// shows (card, frequency, input, standard, carrier, size) changes; without a
// carrier the noise around the caption box is made anew for each frame. The
// pixels are those DrawTestCard gives.
class CTestCardFrames {
public:
    // The frame as a bottom-up 24-bit DIB; *pbChanged tells whether it may
    // differ from the one given before.
    const BYTE* Frame(const TestCardInfo& info, int width, int height, bool* pbChanged);

private:
    TestCardInfo m_shown = {};
    int m_width = 0, m_height = 0;
    std::vector<BYTE> m_card;
};

// Reading a received picture (a bottom-up 24-bit DIB of width x height, the
// stride padded to 4) for tests:
// the seven colour bars of a locked carrier, above and below the caption box.
bool ShowsTestCardBars(const BYTE* pBits, int width, int height);
// How many of the pixels that tell the test cards a and b apart match each.
struct TestCardVote {
    int nA = 0, nB = 0, nDiffering = 0;
};
TestCardVote VoteTestCard(const BYTE* pBits, int width, int height, const TestCardInfo& a, const TestCardInfo& b);
