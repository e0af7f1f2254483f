/*
 * Turns I2C transfers, a reset line and encoder settings into property requests on an encoder
 * filter. The bus classes pack a device address, a command and up to eight bytes into
 * EncoderI2cGet or EncoderI2cSet, which query the filter for its property set, check support and
 * release it again on each call. Attach therefore keeps only the filter itself, and transfers fail
 * until it has been called. The second bus class reuses that binding and lock but reads another
 * byte of the reply and splits long writes into chunks. SendEncoderSettings stands apart and needs
 * only a filter.
 */
#include "EncoderPropertyBus.h"

#include "contracts/EncoderBoxDriver.h"
#include "NamedMutex.h"

#include <string.h>

namespace {

const ULONG kPropI2c = 20, kPropReset = 25;

// Returns a counted reference that the caller must release, or NULL when the filter is null or
// lacks the interface.
IKsPropertySet* QueryPropertySet(IUnknown* pFilter) {
    IKsPropertySet* pSet = NULL;
    if (!pFilter || FAILED(pFilter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&pSet)))) return NULL;
    return pSet;
}

// Requires exactly S_OK and the wanted GET or SET bit; a driver may support a property in one
// direction only.
bool Supports(IKsPropertySet* pSet, ULONG id, DWORD bit) {
    DWORD support = 0;
    return pSet->QuerySupported(KSPROPSETID_EncoderBox, id, &support) == S_OK && (support & bit);
}

// Packs nine bytes without padding: address at 0, command at 4, sub field at 5. The last field is
// unaligned, hence memcpy instead of a struct or a cast.
void FillInstance(BYTE* pInstance, DWORD address7, BYTE command, DWORD sub) {
    memcpy(pInstance, &address7, 4);
    pInstance[4] = command;
    memcpy(pInstance + 5, &sub, 4);
}

}  // namespace

BOOL EncoderI2cGet(IUnknown* pFilter, DWORD address7, BYTE command, DWORD sub, DWORD* pValue) {
    IKsPropertySet* pSet = QueryPropertySet(pFilter);
    if (!pSet) return FALSE;
    BOOL bOk = FALSE;
    if (Supports(pSet, kPropI2c, KSPROPERTY_SUPPORT_GET)) {
        BYTE instance[9];
        FillInstance(instance, address7, command, sub);
        DWORD value = 0, cbReturned = 0;
        if (pSet->Get(KSPROPSETID_EncoderBox, kPropI2c, instance, sizeof(instance), &value, sizeof(value),
                      &cbReturned) == S_OK) {
            // pValue may be null when only success matters. It is written only after S_OK, so a
            // failed read leaves the caller's value alone.
            if (pValue) *pValue = value;
            bOk = TRUE;
        }
    }
    pSet->Release();
    return bOk;
}

BOOL EncoderI2cSet(IUnknown* pFilter, DWORD address7, BYTE command, DWORD sub, DWORD value) {
    IKsPropertySet* pSet = QueryPropertySet(pFilter);
    if (!pSet) return FALSE;
    BOOL bOk = FALSE;
    if (Supports(pSet, kPropI2c, KSPROPERTY_SUPPORT_SET)) {
        BYTE instance[9];
        FillInstance(instance, address7, command, sub);
        bOk = pSet->Set(KSPROPSETID_EncoderBox, kPropI2c, instance, sizeof(instance), &value, sizeof(value)) == S_OK;
    }
    pSet->Release();
    return bOk;
}

// ---------------------------------------------------------------------------
// CEncoderPropertyBus

CEncoderPropertyBus::CEncoderPropertyBus() : m_pFilter(NULL) { InitializeCriticalSection(&m_csI2c); }

// No transfer may be running any more, since the critical section goes away here with the filter
// reference.
CEncoderPropertyBus::~CEncoderPropertyBus() {
    if (m_pFilter) m_pFilter->Release();
    DeleteCriticalSection(&m_csI2c);
}

HRESULT CEncoderPropertyBus::Attach(IUnknown* pCaptureFilter, void* pOwner) {
    if (!pCaptureFilter) return E_INVALIDARG;
    // The new reference is taken before the old one is dropped. Attaching the same filter again
    // could otherwise release its last reference before it is stored.
    pCaptureFilter->AddRef();
    if (m_pFilter) m_pFilter->Release();
    m_pFilter = pCaptureFilter;
    return S_OK;
}

// Sends nothing to the box; switching on merely reports whether a filter is attached.
HRESULT CEncoderPropertyBus::Enable(BYTE bOn) {
    if (!bOn) return S_OK;
    return m_pFilter ? S_OK : E_FAIL;
}

HRESULT CEncoderPropertyBus::ReadByte(BYTE address, int subAddress, BYTE* pValue) {
    CCriticalSectionLock lock(&m_csI2c);
    if (!m_pFilter) return E_FAIL;
    if (!pValue) return E_POINTER;
    if (subAddress < 0) return E_INVALIDARG;
    // Callers pass 8-bit addresses and the box takes 7-bit ones. Address 0x40 becomes 0x20 and
    // goes out as 0x21 with kCmdReadAlt, while 0x42 becomes 0x21 and keeps kCmdRead, so the
    // command tells the two apart.
    DWORD address7 = address >> 1;
    BYTE command = kCmdRead;
    if (address7 == 0x20) {
        // The box reads device 0x20 as 0x21 with its first command.
        address7 = 0x21;
        command = kCmdReadAlt;
    }
    DWORD value = 0;
    if (!EncoderI2cGet(m_pFilter, address7, command, DWORD(subAddress), &value)) return E_FAIL;
    *pValue = BYTE(value);
    return S_OK;
}

HRESULT CEncoderPropertyBus::WriteByte(BYTE address, int subAddress, BYTE value) {
    CCriticalSectionLock lock(&m_csI2c);
    if (!m_pFilter) return E_FAIL;
    if (subAddress < 0) return E_INVALIDARG;
    // The shift drops the read/write bit, so 0x88 and 0x89 address the same device; the direction
    // lies in the command.
    return EncoderI2cSet(m_pFilter, address >> 1, kCmdWrite, DWORD(subAddress), value) ? S_OK : E_FAIL;
}

HRESULT CEncoderPropertyBus::ReadBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csI2c);
    if (!m_pFilter) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    // One byte, read into buffer[0] (where the address was): the count is not used.
    DWORD value = 0;
    // There is no sub-address in this form, so the field is sent as zero.
    if (!EncoderI2cGet(m_pFilter, pBuffer[0] >> 1, kCmdByteRead, 0, &value)) return E_FAIL;
    pBuffer[0] = BYTE(value);
    return S_OK;
}

HRESULT CEncoderPropertyBus::WriteBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csI2c);
    if (!m_pFilter) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    // The word write takes the address and four bytes; a shorter buffer
    // would be read past its end.
    if (count < 5) return E_INVALIDARG;
    // Both words are big-endian in the buffer. Bytes 88 01 02 03 04 (hex) give device 0x44, sub
    // field 0x0102 and value 0x0304.
    DWORD sub = DWORD(pBuffer[1]) << 8 | pBuffer[2];
    DWORD value = DWORD(pBuffer[3]) << 8 | pBuffer[4];
    return EncoderI2cSet(m_pFilter, pBuffer[0] >> 1, kCmdWordWrite, sub, value) ? S_OK : E_FAIL;
}

// ---------------------------------------------------------------------------
// CEncoderPropertyBusB

HRESULT CEncoderPropertyBusB::ReadBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csI2c);
    if (!m_pFilter) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    // The byte read goes to buffer[1].
    if (count < 2) return E_INVALIDARG;
    DWORD value = 0;
    if (!EncoderI2cGet(m_pFilter, pBuffer[0] >> 1, kCmdHighByteRead, 0, &value)) return E_FAIL;
    // The wanted byte sits in bits 16-23 of the reply, so 0x00AB0000 yields 0xAB. Unlike the base
    // class, pBuffer[0] keeps the address and the result goes beside it.
    pBuffer[1] = BYTE(value >> 16);
    return S_OK;
}

// The command depends on how many data bytes follow the sub-address, from 0 to 7. Any other count
// gives 0.
BYTE CEncoderPropertyBusB::ChunkCommand(int k) {
    static const BYTE kCommands[8] = {0x21, 0x29, 0x31, 0x39, 0x07, 0x0F, 0x17, 0x1F};
    return k >= 0 && k <= kChunkMax ? kCommands[k] : 0;
}

// Packs k + 1 bytes, the sub-address and k data bytes, big-endian into two 32-bit fields. Up to
// four bytes go into the value field alone; beyond that the first four fill the sub field. With k
// = 3, sub is 0 and value holds bytes 0-3; with k = 4, sub holds bytes 0-3 and value only byte 4.
void CEncoderPropertyBusB::PackChunk(const BYTE* pChunk, int k, DWORD* pSubField, DWORD* pValueField) {
    int s = k >= 4 ? 4 : 0;
    int v = k + 1 - s;
    DWORD sub = 0, value = 0;
    for (int i = 0; i < s; ++i) sub = sub << 8 | pChunk[i];
    for (int i = 0; i < v; ++i) value = value << 8 | pChunk[s + i];
    *pSubField = sub;
    *pValueField = value;
}

HRESULT CEncoderPropertyBusB::WriteBytes(BYTE* pBuffer, int count) {
    CCriticalSectionLock lock(&m_csI2c);
    if (!m_pFilter) return E_FAIL;
    if (!pBuffer) return E_POINTER;
    // A buffer without a sub-address holds nothing to send and counts as success.
    if (count < 2) return S_OK;
    DWORD address7 = pBuffer[0] >> 1;
    const BYTE* pData = pBuffer + 2;
    int remaining = count - 2;
    // The body runs at least once, so a count of 2 still sends the sub-address alone, with k = 0.
    // A count of 10 leaves 8 data bytes, sent as chunks of 7 and 1.
    do {
        int k = remaining > kChunkMax ? kChunkMax : remaining;
        BYTE chunk[kChunkMax + 1];
        // Every chunk begins with the same sub-address; it is not advanced by the bytes already
        // sent.
        chunk[0] = pBuffer[1];
        memcpy(chunk + 1, pData, k);
        DWORD sub = 0, value = 0;
        PackChunk(chunk, k, &sub, &value);
        // A refused chunk ends the write: the device would get a gap.
        if (!EncoderI2cSet(m_pFilter, address7, ChunkCommand(k), sub, value)) return E_FAIL;
        pData += k;
        remaining -= k;
    } while (remaining > 0);
    return S_OK;
}

HRESULT CEncoderPropertyBusB::SetResetLine(BOOL bLevel) {
    CCriticalSectionLock lock(&m_csI2c);
    // The helper accepts a null filter, so an unattached bus ends in E_FAIL here.
    IKsPropertySet* pSet = QueryPropertySet(m_pFilter);
    if (!pSet) return E_FAIL;
    BYTE level = bLevel ? 1 : 0;
    HRESULT hr = pSet->Set(KSPROPSETID_EncoderBox, kPropReset, NULL, 0, &level, 1);
    pSet->Release();
    // Only S_OK counts as done; another success code is a failure too.
    if (hr == S_OK) return S_OK;
    return FAILED(hr) ? hr : E_FAIL;
}

// ---------------------------------------------------------------------------
// SendEncoderSettings

BOOL SendEncoderSettings(const EncoderSettings& settings, IUnknown* pFilter, BOOL bShortForm) {
    IKsPropertySet* pSet = QueryPropertySet(pFilter);
    if (!pSet) return FALSE;
    struct Item {
        ULONG id;
        BYTE bytes[18];
        ULONG size;
    } items[10] = {};
    // Widens the one- and two-byte settings to the 32-bit fields of the properties; a StreamType
    // of 2 is sent as 02 00 00 00.
    auto put32 = [](BYTE* p, DWORD v) { memcpy(p, &v, 4); };
    items[0].id = 0;  put32(items[0].bytes, settings.StreamType); items[0].size = 4;
    items[1].id = 3;  put32(items[1].bytes, settings.ResolutionMode); items[1].size = 4;
    items[2].id = 6;  put32(items[2].bytes, settings.GOPSIZE); put32(items[2].bytes + 4, settings.GopSpacing); items[2].size = 8;
    items[3].id = 11; put32(items[3].bytes, settings.AudioRate); items[3].size = 4;
    items[4].id = 12; put32(items[4].bytes, settings.AudioPut); items[4].size = 4;
    items[5].id = 5;  items[5].bytes[0] = settings.AudioDataRate; items[5].size = 1;
    items[6].id = 13; put32(items[6].bytes, settings.AudioCrc); items[6].size = 4;
    items[7].id = 7;  put32(items[7].bytes, settings.CloseGop); items[7].size = 4;
    // The rate record is packed without padding: mode at 0, a 16-bit rate at 4, the limit at 6,
    // and in the long form two more values at 10 and 14. That makes 10 or 18 bytes, and 18 is what
    // sizes the bytes array.
    items[8].id = 1;
    put32(items[8].bytes, settings.VideoEncode);
    memcpy(items[8].bytes + 4, &settings.RateValue, 2);
    put32(items[8].bytes + 6, settings.RateLimit);
    if (bShortForm) {
        items[8].size = 10;
    } else {
        put32(items[8].bytes + 10, settings.RateExtra1);
        put32(items[8].bytes + 14, settings.RateExtra2);
        items[8].size = 18;
    }
    // Sent as eight zero bytes, which come from the initializer of the array.
    items[9].id = 62; items[9].size = 8;

    // A property the encoder refuses keeps its old value and the others still
    // go; the box records with what it took.
    for (Item& item : items) {
        // Items go out in array order, which is not the order of their ids, so moving an entry
        // changes what the encoder receives first.
        if (!Supports(pSet, item.id, KSPROPERTY_SUPPORT_SET)) continue;
        pSet->Set(KSPROPSETID_EncoderBox, item.id, item.bytes, item.size, item.bytes, item.size);
    }
    pSet->Release();
    return TRUE;
}
