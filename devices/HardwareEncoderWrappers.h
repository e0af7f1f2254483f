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
// forwarding of one property of the class's set. The constructors bind the
// filter, then run Configure and Init; a failed Init leaves it unbound.
class CKsEncoderWrapper : public CFilterWrapper {
public:
    CKsEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pClsid, const GUID& propertySet);
    CKsEncoderWrapper(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude,
                      const GUID& propertySet);
    ~CKsEncoderWrapper() override;
    BOOL Init() override;

    // The same buffer goes as instance data and as property data; any
    // success code counts.
    BOOL SetProperty(ULONG ulId, void* pData, ULONG cbData);

    IKsPropertySet* m_pKsPropertySet = NULL;

private:
    void Start();
    const GUID& m_propertySet;
};

// The two encoder classes differ only in their property set.
#define KAV_KS_ENCODER_WRAPPER(cls, propertySet)                                                       \
    class cls : public CKsEncoderWrapper {                                                             \
    public:                                                                                            \
        cls(CFilterGraphWrapper* pOwner, const GUID* pClsid) : CKsEncoderWrapper(pOwner, pClsid, propertySet) {} \
        cls(CFilterGraphWrapper* pOwner, const GUID* pCategory, const char* pszName, BOOL bExclude)   \
            : CKsEncoderWrapper(pOwner, pCategory, pszName, bExclude, propertySet) {}                  \
    }

// "BlackBird MPEG Encoder" of the CX23416 card.
KAV_KS_ENCODER_WRAPPER(CBlackBirdMpegEncoderWrapper, PROPSETID_BlackBirdEncoder);
// "Conexant Raptor Encoder" of the CX23418 card.
KAV_KS_ENCODER_WRAPPER(CConexantRaptorEncoderWrapper, PROPSETID_RaptorEncoder);
