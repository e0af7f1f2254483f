// Cards of the second series on the simulated hardware: their EEPROM
// contents, remote boards and chips, and what their capture filters carry
// beyond the analogue capture filter (the GO7007 chip's interfaces, the DVB-C
// card's control interface and transport-stream pin).
#pragma once

#include <windows.h>

#include <memory>

class CSimCaptureDevice;
class CSimVideoCapture;

// Puts the family's own data on the card (EEPROM address and tuner bytes,
// I/O board, digit chip, extra tuner address). Other families: nothing.
void ApplySecondSeriesCard(CSimCaptureDevice& device);

// What a capture filter of these families adds to the common one.
class CCaptureExtras {
public:
    virtual ~CCaptureExtras() {}
    // S_OK with a reference for an interface of the extras, else E_NOINTERFACE.
    virtual HRESULT Query(REFIID riid, void** ppv) = 0;
    // TRUE when the extras made the filter's pins (no video pins then).
    virtual BOOL MadePins() const { return FALSE; }
};

// The extras of the filter's family, or null when it has none.
CCaptureExtras* CreateCaptureExtras(CSimVideoCapture* pFilter, HRESULT* phr);
