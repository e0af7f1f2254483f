// The three device-name lists a graph fills when it looks for its devices:
// list 0 (not filled by the card classes here), list 1 the MPEG-4 capable
// video compressors, list 2 the audio input devices. Each is a singly linked
// list of 128-byte names.
#pragma once

#include <windows.h>

#define KAV_DEVICE_LIST_NAME_SIZE 128

enum { DEVICE_LIST_OTHER = 0, DEVICE_LIST_MPEG4_CODECS = 1, DEVICE_LIST_AUDIO_INPUTS = 2, DEVICE_LIST_COUNT = 3 };

struct DeviceNameNode {
    char szName[KAV_DEVICE_LIST_NAME_SIZE];
    DeviceNameNode* pNext;
};

class CDeviceNameLists {
public:
    CDeviceNameLists();
    ~CDeviceNameLists();

    // List 1 from the video compressors whose names do not sort before
    // "MPEG-4" (byte order), list 2 from the audio input devices. Earlier
    // contents are freed first.
    void Fill() {
        ListMpeg4Compressors();
        ListAudioDevices();
    }
    void ListMpeg4Compressors();
    void ListAudioDevices();
    // Frees one list (0, 1 or 2), or all three.
    void FreeDeviceList(int nList);
    void FreeAll();

    // Appends a name (cut to the node's size); FALSE when out of memory.
    BOOL Append(int nList, const char* pszName);
    DeviceNameNode* GetHead(int nList) const;
    int GetCount(int nList) const;
    BOOL IsEmpty(int nList) const { return GetHead(nList) == NULL; }

    // Whether a compressor of that name belongs in list 1.
    static BOOL IsMpeg4CodecName(const char* pszName);

private:
    DeviceNameNode* m_apHeads[DEVICE_LIST_COUNT];

    CDeviceNameLists(const CDeviceNameLists&);
    CDeviceNameLists& operator=(const CDeviceNameLists&);
};
