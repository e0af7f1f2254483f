// CMediaType: an AM_MEDIA_TYPE that owns its format block, and the helpers
// for media types allocated with the COM task allocator.
#pragma once

#include <windows.h>
#include <dshow.h>

class CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    explicit CMediaType(const GUID* pMajorType);
    CMediaType(const AM_MEDIA_TYPE& amt, HRESULT* phr = NULL);
    CMediaType(const CMediaType& rt, HRESULT* phr = NULL);
    ~CMediaType();

    CMediaType& operator=(const CMediaType& rt);
    CMediaType& operator=(const AM_MEDIA_TYPE& rt);
    BOOL operator==(const CMediaType& rt) const;
    BOOL operator!=(const CMediaType& rt) const { return !(*this == rt); }

    HRESULT Set(const CMediaType& rt);
    HRESULT Set(const AM_MEDIA_TYPE& rt);
    BOOL IsValid() const { return !IsEqualGUID(majortype, GUID_NULL); }

    const GUID* Type() const { return &majortype; }
    const GUID* Subtype() const { return &subtype; }
    const GUID* FormatType() const { return &formattype; }
    ULONG FormatLength() const { return cbFormat; }
    BYTE* Format() const { return pbFormat; }

    void SetType(const GUID* pType) { majortype = *pType; }
    void SetSubtype(const GUID* pType) { subtype = *pType; }
    void SetFormatType(const GUID* pType) { formattype = *pType; }
    BOOL SetFormat(const BYTE* pFormat, ULONG length);  // copies the block
    void ResetFormatBuffer();
    BYTE* AllocFormatBuffer(ULONG length);    // a new, zeroed block
    BYTE* ReallocFormatBuffer(ULONG length);  // keeps the leading bytes

    void SetSampleSize(ULONG sz);   // 0 makes the size variable
    void SetVariableSize() { bFixedSizeSamples = FALSE; }
    void SetTemporalCompression(BOOL bCompressed) { bTemporalCompression = bCompressed; }
    BOOL IsFixedSize() const { return bFixedSizeSamples; }
    BOOL IsTemporalCompressed() const { return bTemporalCompression; }
    ULONG GetSampleSize() const { return IsFixedSize() ? lSampleSize : 0; }

    void InitMediaType();  // empty type, no format block
    BOOL IsPartiallySpecified() const;
    // TRUE when every GUID this type leaves GUID_NULL is matched by `ppartial`.
    BOOL MatchesPartial(const CMediaType* ppartial) const;
};

// Helpers for AM_MEDIA_TYPE blocks from the COM task allocator.
void WINAPI FreeMediaType(AM_MEDIA_TYPE& mt);          // format block and pUnk
void WINAPI DeleteMediaType(AM_MEDIA_TYPE* pmt);        // plus the structure
AM_MEDIA_TYPE* WINAPI CreateMediaType(const AM_MEDIA_TYPE* pSrc);
HRESULT WINAPI CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource);
