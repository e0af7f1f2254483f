// The picture of the simulated card: a test card that shows the card, the
// tuned frequency, the input and the video standard, or noise with the same
// captions when the tuner finds no carrier.
#pragma once

#include <windows.h>

#include <string>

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
