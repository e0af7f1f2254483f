/*
 * Copies, frees and compares DirectShow media types, whose format block and pUnk reference belong
 * to the structure that holds them. CreateMediaType and DeleteMediaType handle whole structures on
 * the COM task heap, built on CopyMediaType and FreeMediaType; CMediaType runs the same two
 * through Set and its destructor. Its buffer methods change cbFormat and pbFormat together, so the
 * length describes the block. A constructor has to run InitMediaType before Set, because Set first
 * frees whatever the members hold.
 */
#include "MediaType.h"

#include <string.h>

void WINAPI FreeMediaType(AM_MEDIA_TYPE& mt) {
    if (mt.cbFormat != 0 || mt.pbFormat) {
        CoTaskMemFree(mt.pbFormat);
        mt.cbFormat = 0;
        mt.pbFormat = NULL;
    }
    if (mt.pUnk) {
        mt.pUnk->Release();
        mt.pUnk = NULL;
    }
}

void WINAPI DeleteMediaType(AM_MEDIA_TYPE* pmt) {
    if (!pmt)
        return;
    FreeMediaType(*pmt);
    CoTaskMemFree(pmt);
}

// The target is overwritten without being freed, so it must hold nothing that still needs
// releasing. The structure copy leaves pbFormat and pUnk shared with the source until the lines
// below give the target its own block and its own reference.
HRESULT WINAPI CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource) {
    *pmtTarget = *pmtSource;
    if (pmtSource->cbFormat != 0 && pmtSource->pbFormat) {
        pmtTarget->pbFormat = (BYTE*)CoTaskMemAlloc(pmtSource->cbFormat);
        if (!pmtTarget->pbFormat) {
            // The borrowed pUnk is cleared without a Release, as no reference was taken yet; a
            // later FreeMediaType on the target finds nothing to free.
            pmtTarget->cbFormat = 0;
            pmtTarget->pUnk = NULL;
            return E_OUTOFMEMORY;
        }
        memcpy(pmtTarget->pbFormat, pmtSource->pbFormat, pmtSource->cbFormat);
    } else {
        pmtTarget->cbFormat = 0;
        pmtTarget->pbFormat = NULL;
    }
    if (pmtTarget->pUnk)
        pmtTarget->pUnk->AddRef();
    return S_OK;
}

AM_MEDIA_TYPE* WINAPI CreateMediaType(const AM_MEDIA_TYPE* pSrc) {
    AM_MEDIA_TYPE* pmt = (AM_MEDIA_TYPE*)CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE));
    if (!pmt)
        return NULL;
    if (!pSrc) {
        memset(pmt, 0, sizeof(*pmt));
        return pmt;
    }
    if (FAILED(CopyMediaType(pmt, pSrc))) {
        // On failure CopyMediaType leaves neither a block nor a reference in pmt, so only the
        // structure is freed.
        CoTaskMemFree(pmt);
        return NULL;
    }
    return pmt;
}

CMediaType::CMediaType() { InitMediaType(); }

CMediaType::CMediaType(const GUID* pMajorType) {
    InitMediaType();
    majortype = *pMajorType;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& amt, HRESULT* phr) {
    InitMediaType();
    HRESULT hr = Set(amt);
    if (phr)
        *phr = hr;
}

CMediaType::CMediaType(const CMediaType& rt, HRESULT* phr) : AM_MEDIA_TYPE() {
    InitMediaType();
    HRESULT hr = Set(rt);
    if (phr)
        *phr = hr;
}

CMediaType::~CMediaType() { FreeMediaType(*this); }

CMediaType& CMediaType::operator=(const CMediaType& rt) {
    Set(rt);
    return *this;
}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& rt) {
    Set(rt);
    return *this;
}

BOOL CMediaType::operator==(const CMediaType& rt) const {
    return IsEqualGUID(majortype, rt.majortype) && IsEqualGUID(subtype, rt.subtype) &&
           IsEqualGUID(formattype, rt.formattype) && cbFormat == rt.cbFormat &&
           (cbFormat == 0 || memcmp(pbFormat, rt.pbFormat, cbFormat) == 0);
}

HRESULT CMediaType::Set(const CMediaType& rt) { return Set(static_cast<const AM_MEDIA_TYPE&>(rt)); }

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& rt) {
    // Setting a type to itself must stop here: FreeMediaType would destroy the source before the
    // copy.
    if (&rt == static_cast<AM_MEDIA_TYPE*>(this))
        return S_OK;
    FreeMediaType(*this);
    HRESULT hr = CopyMediaType(this, &rt);
    if (FAILED(hr))
        InitMediaType();
    return hr;
}

// pFormat must lie outside the current block, which AllocFormatBuffer zeroes or frees before the
// copy. On FALSE the old block is still in place.
BOOL CMediaType::SetFormat(const BYTE* pFormat, ULONG length) {
    if (length == 0) {
        ResetFormatBuffer();
        return TRUE;
    }
    BYTE* pb = AllocFormatBuffer(length);
    if (!pb)
        return FALSE;
    memcpy(pb, pFormat, length);
    return TRUE;
}

void CMediaType::ResetFormatBuffer() {
    CoTaskMemFree(pbFormat);
    pbFormat = NULL;
    cbFormat = 0;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
    if (length == 0)
        return NULL;
    if (cbFormat == length && pbFormat) {
        memset(pbFormat, 0, length);
        return pbFormat;
    }
    BYTE* pb = (BYTE*)CoTaskMemAlloc(length);
    if (!pb)
        return NULL;
    memset(pb, 0, length);
    // The old block goes only once the new one exists, so a failed allocation leaves the type as
    // it was.
    CoTaskMemFree(pbFormat);
    pbFormat = pb;
    cbFormat = length;
    return pb;
}

BYTE* CMediaType::ReallocFormatBuffer(ULONG length) {
    if (length == 0)
        return NULL;
    if (cbFormat == length && pbFormat)
        return pbFormat;
    BYTE* pb = (BYTE*)CoTaskMemAlloc(length);
    if (!pb)
        return NULL;
    memset(pb, 0, length);
    if (pbFormat) {
        // Growing from 40 to 60 bytes keeps 40 and leaves 20 zeros; shrinking from 60 to 40 keeps
        // the first 40.
        memcpy(pb, pbFormat, cbFormat < length ? cbFormat : length);
        CoTaskMemFree(pbFormat);
    }
    pbFormat = pb;
    cbFormat = length;
    return pb;
}

void CMediaType::SetSampleSize(ULONG sz) {
    if (sz == 0) {
        SetVariableSize();
    } else {
        bFixedSizeSamples = TRUE;
        lSampleSize = sz;
    }
}

void CMediaType::InitMediaType() {
    memset(static_cast<AM_MEDIA_TYPE*>(this), 0, sizeof(AM_MEDIA_TYPE));
    lSampleSize = 1;
    bFixedSizeSamples = TRUE;
}

BOOL CMediaType::IsPartiallySpecified() const {
    return IsEqualGUID(majortype, GUID_NULL) || IsEqualGUID(formattype, GUID_NULL);
}

// GUID_NULL in ppartial accepts anything in that place. The format block is compared only when
// ppartial names a format type.
BOOL CMediaType::MatchesPartial(const CMediaType* ppartial) const {
    if (!IsEqualGUID(ppartial->majortype, GUID_NULL) && !IsEqualGUID(majortype, ppartial->majortype))
        return FALSE;
    if (!IsEqualGUID(ppartial->subtype, GUID_NULL) && !IsEqualGUID(subtype, ppartial->subtype))
        return FALSE;
    if (!IsEqualGUID(ppartial->formattype, GUID_NULL)) {
        if (!IsEqualGUID(formattype, ppartial->formattype))
            return FALSE;
        if (cbFormat != ppartial->cbFormat)
            return FALSE;
        if (cbFormat != 0 && memcmp(pbFormat, ppartial->pbFormat, cbFormat) != 0)
            return FALSE;
    }
    return TRUE;
}
