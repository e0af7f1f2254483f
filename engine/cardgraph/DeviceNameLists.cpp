/*
 * Keeps device names in singly linked lists, one for each list number, and fills two of them from
 * the system's device enumeration. Each fill empties its list, enumerates into a local array and
 * appends name by name, so the nodes hold their own copies and belong to this object until they
 * are freed.
 */
#include "DeviceNameLists.h"

#include <string.h>

#include <new>

#include "DeviceText.h"
#include "FilterGraphWrapper.h"

CDeviceNameLists::CDeviceNameLists() {
    for (int i = 0; i < DEVICE_LIST_COUNT; i++) m_apHeads[i] = NULL;
}

CDeviceNameLists::~CDeviceNameLists() { FreeAll(); }

void CDeviceNameLists::FreeDeviceList(int nList) {
    if (nList < 0 || nList >= DEVICE_LIST_COUNT) return;
    // The head moves on as each node goes and ends as NULL, so freeing a list twice, as an
    // explicit FreeAll followed by the destructor does, is harmless.
    while (m_apHeads[nList]) {
        DeviceNameNode* pNext = m_apHeads[nList]->pNext;
        delete m_apHeads[nList];
        m_apHeads[nList] = pNext;
    }
}

void CDeviceNameLists::FreeAll() {
    for (int i = 0; i < DEVICE_LIST_COUNT; i++) FreeDeviceList(i);
}

// By strcmp, "Microsoft" passes since 'i' sorts after 'P', while "MJPEG" fails since 'J' sorts
// before it.
BOOL CDeviceNameLists::IsMpeg4CodecName(const char* pszName) {
    // Byte order, as the names are stored.
    return pszName && strcmp(pszName, "MPEG-4") >= 0;
}

void CDeviceNameLists::ListMpeg4Compressors() {
    FreeDeviceList(DEVICE_LIST_MPEG4_CODECS);
    DeviceNameEntry names[KAV_MAX_DEVICE_NAMES];
    int nCount = 0;
    if (CFilterGraphWrapper::EnumDeviceNames(DEVICE_KIND_VIDEO_COMPRESSOR, names, &nCount))
        for (int i = 0; i < nCount; i++)
            if (IsMpeg4CodecName(names[i])) Append(DEVICE_LIST_MPEG4_CODECS, names[i]);
}

void CDeviceNameLists::ListAudioDevices() {
    FreeDeviceList(DEVICE_LIST_AUDIO_INPUTS);
    DeviceNameEntry names[KAV_MAX_DEVICE_NAMES];
    int nCount = 0;
    if (CFilterGraphWrapper::EnumDeviceNames(DEVICE_KIND_AUDIO_INPUT, names, &nCount))
        for (int i = 0; i < nCount; i++) Append(DEVICE_LIST_AUDIO_INPUTS, names[i]);
}

BOOL CDeviceNameLists::Append(int nList, const char* pszName) {
    if (nList < 0 || nList >= DEVICE_LIST_COUNT || !pszName) return FALSE;
    // The nothrow form gives NULL when memory runs out, which becomes FALSE instead of an
    // exception.
    DeviceNameNode* pNode = new (std::nothrow) DeviceNameNode;
    if (!pNode) return FALSE;
    CopyAnsiBounded(pNode->szName, (int)sizeof(pNode->szName), pszName);
    pNode->pNext = NULL;
    // Walks the links rather than the nodes, so an empty list needs no special case and names keep
    // the order they were added in.
    DeviceNameNode** pp = &m_apHeads[nList];
    while (*pp) pp = &(*pp)->pNext;
    *pp = pNode;
    return TRUE;
}

DeviceNameNode* CDeviceNameLists::GetHead(int nList) const {
    // An invalid list number reads as an empty list, so GetCount gives 0 for it.
    return nList >= 0 && nList < DEVICE_LIST_COUNT ? m_apHeads[nList] : NULL;
}

int CDeviceNameLists::GetCount(int nList) const {
    int n = 0;
    for (DeviceNameNode* p = GetHead(nList); p; p = p->pNext) n++;
    return n;
}
