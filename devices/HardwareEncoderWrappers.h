// Wrappers of the hardware MPEG encoder filters that the CX23416 and CX23418
// card drivers publish in the kernel-streaming encoder category. The card
// graphs program the encoder before each recording, one driver property at a
// time, through SetProperty.
#pragma once

#include "SoftwareFilterWrappers.h"

#include <ks.h>
#include <ksmedia.h>  // KSCATEGORY_ENCODER, the category of the encoder rows

// {D2185A40-0398-11D3-A53E-00A0C9EF506A} the CX23416 encoder's property set
static const GUID PROPSETID_BlackBirdEncoder = {0xd2185a40, 0x0398, 0x11d3, {0xa5, 0x3e, 0x00, 0xa0, 0xc9, 0xef, 0x50, 0x6a}};
// {CFA8C7E7-5FF7-40D3-9B37-C45CBCC9BD53} the CX23418 encoder's property set
static const GUID PROPSETID_RaptorEncoder = {0xcfa8c7e7, 0x5ff7, 0x40d3, {0x9b, 0x37, 0xc4, 0x5c, 0xbc, 0xc9, 0xbd, 0x53}};

// What both encoder wrappers share: the filter's IKsPropertySet and the
// forwarding of one property of the class's set.
class CKsEncoderWrapper : public CFilterWrapper {
public:
    CKsEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid) : CFilterWrapper(pOwner, pClsid) {}
    CKsEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)
        : CFilterWrapper(pOwner, pCategory, pszName, bExclude) {}
    ~CKsEncoderWrapper() override;
    BOOL Init() override;

    // The same buffer goes as instance data and as property data; any
    // success code counts.
    BOOL SetProperty(ULONG ulId, void* pData, ULONG cbData);

    IKsPropertySet* m_pKsPropertySet = NULL;

protected:
    virtual const GUID& PropertySet() const = 0;
};

class CBlackBirdMpegEncoderWrapper : public CKsEncoderWrapper {
public:
    CBlackBirdMpegEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid) : CKsEncoderWrapper(pOwner, pClsid) {
        Start();
    }
    CBlackBirdMpegEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                 BOOL bExclude)
        : CKsEncoderWrapper(pOwner, pCategory, pszName, bExclude) {
        Start();
    }

protected:
    const GUID& PropertySet() const override { return PROPSETID_BlackBirdEncoder; }

private:
    void Start() {
        Configure();
        if (!Init()) m_bBound = FALSE;
    }
};

class CConexantRaptorEncoderWrapper : public CKsEncoderWrapper {
public:
    CConexantRaptorEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid) : CKsEncoderWrapper(pOwner, pClsid) {
        Start();
    }
    CConexantRaptorEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName,
                                  BOOL bExclude)
        : CKsEncoderWrapper(pOwner, pCategory, pszName, bExclude) {
        Start();
    }

protected:
    const GUID& PropertySet() const override { return PROPSETID_RaptorEncoder; }

private:
    void Start() {
        Configure();
        if (!Init()) m_bBound = FALSE;
    }
};
