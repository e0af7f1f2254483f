// The filter library's class factory table and registration data.
#include "DemuxFilter.h"
#include "DemuxPropertyPage.h"

namespace {

// GUID_NULL as major type and subtype stands for any media type.
const AMOVIESETUP_MEDIATYPE kAnyType = {&GUID_NULL, &GUID_NULL};

// The second flag marks output pins. The entry count passed in kFilterSetup must match this array.
const AMOVIESETUP_PIN kPins[3] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &CLSID_NULL, const_cast<LPWSTR>(L"Output"), 1,
     &kAnyType},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, const_cast<LPWSTR>(L"Input"), 1,
     &kAnyType},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &CLSID_NULL, const_cast<LPWSTR>(L"Input"), 1,
     &kAnyType},
};

const AMOVIESETUP_FILTER kFilterSetup = {&CLSID_DemuxFilter, L"Orvanta Mpeg Demultiplexer Filter", 0x200000, 3,
                                         kPins, nullptr};

}  // namespace

// Class objects are looked up here by CLSID. The property page has no filter setup data, since it
// is a plain COM object and not a filter.
CFactoryTemplate g_Templates[] = {
    {L"Orvanta Mpeg Demultiplexer Filter", &CLSID_DemuxFilter, CDemuxFilter::CreateInstance, nullptr, &kFilterSetup},
    {L"Filter Property Page", &CLSID_DemuxPropertyPage, CDemuxPropertyPage::CreateInstance, nullptr, nullptr},
};
// Computed from the array, so a new entry is counted without a second edit.
int g_cTemplates = sizeof(g_Templates) / sizeof(g_Templates[0]);
