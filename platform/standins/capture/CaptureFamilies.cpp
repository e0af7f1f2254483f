/*
 * Maps a card's capture name to the names, identifiers and traits the simulated filters take on.
 * One static table holds the basic data of each family, and small functions compare the capture
 * name to add what differs from card to card, such as tuner, encoder ports and crossbar layout.
 * The chosen family and a few overrides come from registry values that are read afresh on each
 * call, so nothing here caches a setting. The functions that take a family accept a null one.
 */
#include "CaptureFamilies.h"

#include <cstdlib>

#include "KavSimCapture.h"

namespace {

// The PCI cards report the bridge maker and chip in property 0; USB boxes and
// the rest answer the same set with the generic pair.
const CaptureFamily c_families[] = {
    {L"713x TV Card Capture", L"713x TV Card Crossbar", L"713x TV Card TV Audio (Proteus)", 0x1131, 0x7134, TRUE, 6},
    {L"713x_IO TV Card Capture", L"713x_IO TV Card Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"713x_3 TV Card Capture", L"713x_3 TV Card Crossbar", L"713x_3 TV Card TV Audio (Proteus)", 0x1131, 0x7133, TRUE, 6},
    {L"713x_PIP TV Card Capture", L"713x_PIP TV Card Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"713x_Genius TV Card Capture", L"713x_Genius TV Card Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"713x_4 TV Card Capture", L"713x_4 TV Card Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"713x_D TV Card Capture", L"713x_D TV Card Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"Conexant 2388x Video Capture", L"Conexant 2388x Crossbar", NULL, 0x14F1, 0x8800, TRUE, 7},
    {L"Conexant 2388x_1 Video Capture", L"Conexant 2388x_1 Crossbar", NULL, 0x14F1, 0x8800, TRUE, 7},
    {L"Conexant 2388x_3 Video Capture", L"Conexant 2388x_3 Crossbar", NULL, 0x14F1, 0x8800, TRUE, 7},
    {L"2388x Video Capture", L"2388x Crossbar", NULL, 0x14F1, 0x8800, TRUE, 7},
    {L"Ravensk Capture Card", L"Ravensk Crossbar", NULL, 0x14F1, 0x8800, TRUE, 7},
    {L"Orvanta Selmora Capture", L"Orvanta Selmora Crossbar", NULL, 0x1131, 0x7130, TRUE, 6},
    {L"USB 2800 Video", L"USB 2800 Crossbar", NULL, 0xEB1A, 0x2800, TRUE, 7},
    {L"Orvanta Pellan Video", L"Orvanta Pellan Crossbar", NULL, 0xEB1A, 0x2820, TRUE, 7},
    {L"USB 2820 Video", L"USB 2820 Crossbar", NULL, 0xEB1A, 0x2820, TRUE, 7},
    {L"USB 2821 Video", L"USB 2821 Crossbar", NULL, 0xEB1A, 0x2821, TRUE, 7},
    {L"USB 2881 Video", L"USB 2881 Crossbar", NULL, 0xEB1A, 0x2881, TRUE, 7},
    {L"Usb_Cam_Capture", NULL, NULL, 0x0000, 0x0000, FALSE, 0},
    {L"TV AV Capture", L"TV AV Capture Crossbar", NULL, 0x1131, 0x7130, TRUE, 6},
    {L"TFTV Capture", L"TFTV Crossbar", NULL, 0x1131, 0x7130, TRUE, 6},
    {L"楷通电视通 Capture", L"楷通电视通 Crossbar", NULL, 0x1131, 0x7130, TRUE, 6},
    {L"Boser 630 TV Capture", L"Boser 630 TV Crossbar", NULL, 0x1131, 0x7130, TRUE, 6},
    {L"Orvanta PlenarBox", L"Orvanta PlenarBox Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"ReWell RV5200 TV Capture", L"ReWell RV5200 TV Crossbar", NULL, 0x1131, 0x7130, TRUE, 6},
    {L"BlackBird Video Capture", L"BlackBird Crossbar", NULL, 0x14F1, 0x8802, TRUE, 6},
    {L"ORVANTA Wendrel Audio/Video Capture", L"ORVANTA Wendrel Crossbar", L"ORVANTA Wendrel Audio Decoder", 0x1131, 0x7134, TRUE, 6},
    {L"TridVid Capture", L"TridVid Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"Trident USB Capture", L"Trident USB Crossbar", L"Trident USB TvAudio", 0x1131, 0x7134, TRUE, 6},
    {L"Fennick A/V Capture", L"Fennick CrossBar", NULL, 0x0EB1, 0x7007, TRUE, 6},
    {L"PC Entertainment TV Card Capture", L"PC Entertainment TV Card Crossbar", NULL, 0x1131, 0x7130, TRUE, 6},
    {L"Morvik Video Capture", L"Morvik Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"Calbrex Video Capture", L"Calbrex Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"orvanta Halmor Device", L"orvanta Halmor Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"Drabel Capture", L"Drabel Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"Lisomar Capture", L"Lisomar Crossbar", NULL, 0x1131, 0x7134, TRUE, 6},
    {L"Conexant Raptor Video Capture", L"Conexant Raptor Crossbar", NULL, 0x14F1, 0x8802, TRUE, 8},
    {L"DVBC TS Capture", NULL, NULL, 0x1131, 0x7146, FALSE, 0},
    {L"Trident Quillet Capture", L"Trident Quillet Crossbar", L"Trident Quillet TvAudio", 0x1131, 0x7134, TRUE, 6},
};

// Cards whose drivers publish a tuner filter beside the capture filter.
const struct {
    // Must repeat the capture name in c_families to the letter: the lookup compares whole strings,
    // and a row that differs in case or spacing is never found.
    LPCWSTR pszCapture;
    // Written out for each card because the endings vary ("Tuner", "TVTuner", "TvTuner", and the
    // unrelated "PhTVTune"), so the name can't be built from the capture name.
    LPCWSTR pszTuner;
} c_tuners[] = {
    {L"BlackBird Video Capture", L"BlackBird Tuner"},
    {L"ORVANTA Wendrel Audio/Video Capture", L"ORVANTA Wendrel Tuner"},
    {L"Conexant Raptor Video Capture", L"Conexant Raptor Tuner"},
    {L"Conexant 2388x Video Capture", L"Conexant 2388x Tuner"},
    {L"Conexant 2388x_1 Video Capture", L"Conexant 2388x_1 Tuner"},
    {L"Conexant 2388x_3 Video Capture", L"Conexant 2388x_3 Tuner"},
    {L"2388x Video Capture", L"2388x Tuner"},
    {L"Ravensk Capture Card", L"Ravensk Tuner"},
    {L"USB 2800 Video", L"USB 2800 TVTuner"},
    {L"Orvanta Pellan Video", L"Orvanta Pellan TVTuner"},
    {L"USB 2881 Video", L"USB 2881 TVTuner"},
    {L"orvanta Halmor Device", L"orvanta Halmor TvTuner"},
    {L"TridVid Capture", L"TridVid TvTuner"},
    {L"Orvanta Selmora Capture", L"PhTVTune"},
};

}  // namespace

// ScalesFreely takes a non-null answer as the mark of an encoder card, so adding a name here also
// lets that family scale to free picture sizes.
LPCWSTR EncoderFilterName(const CaptureFamily* pFamily) {
    if (!pFamily) return NULL;
    if (lstrcmpW(pFamily->pszCapture, L"BlackBird Video Capture") == 0) return L"BlackBird MPEG Encoder";
    if (lstrcmpW(pFamily->pszCapture, L"Conexant Raptor Video Capture") == 0) return L"Conexant Raptor Encoder";
    return NULL;
}

EncoderPorts EncoderPortsOf(const CaptureFamily* pFamily) {
    // The starting values serve a card with no encoder ports: both port names NULL and a stream
    // output named "MPEG". The branches below override only what differs, so the Raptor card keeps
    // "MPEG" and a NULL audio port.
    EncoderPorts ports = {NULL, NULL, L"MPEG", FALSE};
    if (pFamily && lstrcmpW(pFamily->pszCapture, L"BlackBird Video Capture") == 0) {
        ports.pszVideoPort = L"656";
        ports.pszAudioPort = L"I2S";
        ports.pszStream = L"MPEG TS";
    } else if (IsRaptorCard(pFamily)) {
        ports.pszVideoPort = L"656";
        ports.bCxfVideoPort = TRUE;
    }
    return ports;
}

BOOL IsRaptorCard(const CaptureFamily* pFamily) {
    return pFamily && lstrcmpW(pFamily->pszCapture, L"Conexant Raptor Video Capture") == 0;
}

BOOL IsEncoderBox(const CaptureFamily* pFamily) {
    return pFamily && (lstrcmpW(pFamily->pszCapture, L"Orvanta PlenarBox") == 0 ||
                       lstrcmpW(pFamily->pszCapture, L"orvanta Halmor Device") == 0);
}

BOOL ScalesFreely(const CaptureFamily* pFamily) { return EncoderFilterName(pFamily) != NULL || IsEncoderBox(pFamily); }

LONG CrossbarInputsOf(const CaptureFamily* pFamily) {
    // The count in the family table is used only for cards that are not encoder boxes; the 6 in
    // the rows of the two boxes never gets out through this function.
    if (!IsEncoderBox(pFamily)) return pFamily ? pFamily->lCrossbarInputs : 0;
    // Only the exact text "3" selects the small crossbar. An unset value, "5" or something
    // unexpected such as "4" gives 5.
    return ReadCaptureSetting(L"CrossbarInputs") == L"3" ? 3 : 5;
}

LPCWSTR CrossbarListedName(const CaptureFamily* pFamily) {
    // Static so that the pointer returned below outlives the call. The next call assigns the
    // string again, so a caller that needs the name for longer must copy it.
    static std::wstring s_name;
    s_name = ReadCaptureSetting(L"Crossbar");
    if (s_name.empty()) return pFamily ? pFamily->pszCrossbar : NULL;
    return s_name.c_str();
}

BOOL SVideoBeforeComposite(const CaptureFamily* pFamily) {
    return pFamily && lstrcmpW(pFamily->pszCapture, L"BlackBird Video Capture") == 0;
}

// Narrower than having a row in c_tuners: "USB 2800 Video", for example, has a tuner filter name
// but gets FALSE here and from HasUpstreamTuner.
BOOL HasUpstreamCompanions(const CaptureFamily* pFamily) {
    static const LPCWSTR c_names[] = {L"BlackBird Video Capture", L"Conexant Raptor Video Capture",
                                      L"ORVANTA Wendrel Audio/Video Capture", L"TridVid Capture"};
    for (LPCWSTR pszName : c_names)
        if (pFamily && lstrcmpW(pszName, pFamily->pszCapture) == 0) return TRUE;
    return FALSE;
}

BOOL HasUpstreamTuner(const CaptureFamily* pFamily) {
    return HasUpstreamCompanions(pFamily) ||
           (pFamily && lstrcmpW(pFamily->pszCapture, L"Orvanta Selmora Capture") == 0);
}

// Linear search by capture name. NULL means the family has no driver tuner filter, which is
// separate from bTuner: "713x TV Card Capture" has bTuner set but no row in c_tuners.
LPCWSTR TunerFilterName(const CaptureFamily* pFamily) {
    if (!pFamily) return NULL;
    for (const auto& entry : c_tuners)
        if (lstrcmpW(entry.pszCapture, pFamily->pszCapture) == 0) return entry.pszTuner;
    return NULL;
}

// pCount is written without a test, so it must not be null. The array is static and the caller
// must not free it.
const CaptureFamily* CaptureFamilies(int* pCount) {
    *pCount = int(sizeof(c_families) / sizeof(c_families[0]));
    return c_families;
}

// Compares the whole name, case included. The result points into the static table, so it stays
// valid and two lookups of one name give the same pointer.
const CaptureFamily* FindCaptureFamily(const std::wstring& name) {
    int count = 0;
    const CaptureFamily* pFamilies = CaptureFamilies(&count);
    for (int i = 0; i < count; ++i)
        if (name == pFamilies[i].pszCapture) return &pFamilies[i];
    return NULL;
}

std::wstring ReadCaptureSetting(LPCWSTR pszValue) {
    HKEY hKey = NULL;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, KAV_SIMCAPTURE_KEY, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return std::wstring();
    // Zeroed in full because a registry string may be stored without its terminator.
    WCHAR szText[1024] = {};
    // One character less than the buffer is offered, so the last one stays zero: 2048 - 2 = 2046
    // bytes, or 1023 characters. A longer value makes the query fail and reads as unset.
    DWORD cb = sizeof(szText) - sizeof(WCHAR), dwType = 0;
    std::wstring value;
    // A value of a type other than REG_SZ also reads as unset, so callers can't tell a missing
    // value from one of the wrong type.
    if (RegQueryValueExW(hKey, pszValue, NULL, &dwType, reinterpret_cast<BYTE*>(szText), &cb) == ERROR_SUCCESS &&
        dwType == REG_SZ)
        value = szText;
    RegCloseKey(hKey);
    return value;
}

const CaptureFamily* PrefixCaptureFamily() {
    // An unset "Family" arrives as an empty name, which matches no row, so unset and unknown names
    // both end at the first row. Moving another row to the top of c_families changes the default
    // card.
    const CaptureFamily* pFamily = FindCaptureFamily(ReadCaptureSetting(L"Family"));
    return pFamily ? pFamily : &c_families[0];
}

std::vector<DWORD> PrefixCarriers() {
    std::vector<DWORD> carriers;
    std::wstring text = ReadCaptureSetting(L"Carriers");
    // The default list is used only when the setting is absent or empty. Text without a usable
    // number gives an empty list instead, which is a band with no carriers.
    if (text.empty()) {
        // Picture carriers of the lower VHF and band III channels (PAL-D/K).
        static const DWORD c_default[] = {49750000,  57750000,  65750000,  77250000,  85250000,
                                          168250000, 176250000, 184250000, 192250000, 200250000,
                                          208250000, 216250000};
        carriers.assign(c_default, c_default + sizeof(c_default) / sizeof(c_default[0]));
        return carriers;
    }
    const wchar_t* p = text.c_str();
    // Takes numbers wherever they start and steps over other characters, so commas, spaces and
    // semicolons all separate. In the default C locale "49.75, 57.75" gives 49750000 and 57750000.
    while (*p) {
        wchar_t* pEnd = NULL;
        double mhz = wcstod(p, &pEnd);
        // No number starts here, so move on by one character; without this step the loop would
        // never end on a separator.
        if (pEnd == p) {
            ++p;
            continue;
        }
        // The upper bound keeps the product within a DWORD, whose limit is about 4294.97 MHz.
        // Adding 0.5 rounds to the nearest hertz, where the bare cast would cut a product such as
        // 49749999.99 down. Values out of range are dropped and parsing goes on.
        if (mhz > 0 && mhz < 4000) carriers.push_back(DWORD(mhz * 1000000.0 + 0.5));
        p = pEnd;
    }
    return carriers;
}
