// The AVI file of the AVI Mux past 4 GiB, at the real RIFF limit (1 GiB):
// a stream that keeps only the small writes (headers, indexes) and counts
// the rest takes 5000 one-MiB pictures and their sound (a chunk a second); the RIFF parts, the
// super index and its standard indexes must point where the chunks are.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "AviRiff.h"

namespace {

class CSparseStream : public IStream {
public:
    // IUnknown: lives on the test's stack.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IStream || riid == IID_ISequentialStream) {
            *ppv = static_cast<IStream*>(this);
            return S_OK;
        }
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
        if (cb <= 65536) {
            for (ULONG i = 0; i < cb; i++) m_bytes[m_pos + i] = ((const BYTE*)pv)[i];
        }
        m_pos += cb;
        if (m_pos > m_size) m_size = m_pos;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }
    STDMETHODIMP Seek(LARGE_INTEGER move, DWORD dwOrigin, ULARGE_INTEGER* pNew) override {
        if (dwOrigin != STREAM_SEEK_SET) return E_NOTIMPL;
        m_pos = (ULONGLONG)move.QuadPart;
        if (pNew) pNew->QuadPart = m_pos;
        return S_OK;
    }
    STDMETHODIMP SetSize(ULARGE_INTEGER size) override {
        m_size = size.QuadPart;
        return S_OK;
    }
    STDMETHODIMP CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP Commit(DWORD) override { return S_OK; }
    STDMETHODIMP Revert() override { return E_NOTIMPL; }
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP Clone(IStream**) override { return E_NOTIMPL; }

    // Kept bytes (0 where nothing small was written).
    DWORD U32(ULONGLONG pos) const { return Byte(pos) | Byte(pos + 1) << 8 | Byte(pos + 2) << 16 | (DWORD)Byte(pos + 3) << 24; }
    ULONGLONG U64(ULONGLONG pos) const { return U32(pos) | (ULONGLONG)U32(pos + 4) << 32; }
    std::string Fourcc(ULONGLONG pos) const {
        std::string s;
        for (int i = 0; i < 4; i++) s += (char)Byte(pos + i);
        return s;
    }
    ULONGLONG m_size = 0;

private:
    DWORD Byte(ULONGLONG pos) const {
        auto it = m_bytes.find(pos);
        return it == m_bytes.end() ? 0 : it->second;
    }
    std::map<ULONGLONG, BYTE> m_bytes;
    ULONGLONG m_pos = 0;
};

TEST(AviRiff, PartsAndIndexesPastFourGigabytes) {
    CSparseStream stream;
    AviStreamDesc video = {AVI_STREAM_VIDEO, MAKEFOURCC('X', 'V', 'I', 'D'), std::vector<BYTE>(40, 0), 400000, 0, 0,
                           720, 576};
    AviStreamDesc sound = {AVI_STREAM_AUDIO, 0, std::vector<BYTE>(18, 0), 0, 4, 192000, 0, 0};
    CAviRiff riff;
    ASSERT_EQ(S_OK, riff.Begin(&stream, {video, sound}, CAviRiff::kDefaultRiffLimit, TRUE));
    const DWORD kFrames = 5000, cbFrame = 1 << 20;
    std::string frame(cbFrame, 'v'), pcm(192000, 'a');  // a second of sound
    for (DWORD i = 0; i < kFrames; i++) {
        REFERENCE_TIME t = (REFERENCE_TIME)i * 400000;
        ASSERT_EQ(S_OK, riff.WriteSample(0, (const BYTE*)frame.data(), cbFrame, i % 12 == 0, &t));
        if (i % 25 == 0) {
            ASSERT_EQ(S_OK, riff.WriteSample(1, (const BYTE*)pcm.data(), (DWORD)pcm.size(), TRUE, &t));
        }
    }
    EXPECT_EQ(kFrames * 400000LL, riff.Duration());
    ASSERT_EQ(S_OK, riff.Finish(-1));
    ASSERT_GT(stream.m_size, 4ull << 30);

    // RIFF parts end to end, each within the limit, the first 'AVI ', then 'AVIX'.
    std::vector<ULONGLONG> parts;
    for (ULONGLONG pos = 0; pos < stream.m_size; pos += 8 + (ULONGLONG)stream.U32(pos + 4)) {
        ASSERT_EQ("RIFF", stream.Fourcc(pos)) << pos;
        EXPECT_EQ(parts.empty() ? "AVI " : "AVIX", stream.Fourcc(pos + 8));
        EXPECT_LE(stream.U32(pos + 4), CAviRiff::kDefaultRiffLimit);
        parts.push_back(pos);
    }
    ASSERT_EQ(5u, parts.size());  // 4.9 GiB

    // The header: main header, then the video stream's list with its super index.
    ULONGLONG hdrl = 12;
    ASSERT_EQ("hdrl", stream.Fourcc(hdrl + 8));
    ULONGLONG strl = hdrl + 12 + 64;
    ASSERT_EQ("strl", stream.Fourcc(strl + 8));
    EXPECT_EQ(kFrames, stream.U32(strl + 12 + 8 + 32));  // strh.dwLength
    ULONGLONG strf = strl + 12 + 64;
    ULONGLONG indx = strf + 8 + stream.U32(strf + 4);
    ASSERT_EQ("indx", stream.Fourcc(indx));
    DWORD nSupers = stream.U32(indx + 12);
    ASSERT_EQ(parts.size(), nSupers);
    DWORD nIndexed = 0;
    for (DWORD i = 0; i < nSupers; i++) {
        ULONGLONG ix = stream.U64(indx + 32 + 16 * i);
        ASSERT_EQ("ix00", stream.Fourcc(ix)) << i;
        ULONGLONG base = stream.U64(ix + 20);
        EXPECT_EQ(parts[i], base);
        DWORD n = stream.U32(ix + 12);
        EXPECT_EQ(n, stream.U32(indx + 32 + 16 * i + 12));  // its duration in frames
        // Its first and last entries point at the data of '00dc' chunks of a MiB.
        for (DWORD k : {DWORD(0), n - 1}) {
            ULONGLONG data = base + stream.U32(ix + 32 + 8 * k);
            EXPECT_EQ("00dc", stream.Fourcc(data - 8)) << i << " " << k;
            EXPECT_EQ(cbFrame, stream.U32(data - 4));
            DWORD dwSize = stream.U32(ix + 32 + 8 * k + 4);
            EXPECT_EQ(cbFrame, dwSize & 0x7FFFFFFFu);
            EXPECT_EQ((nIndexed + k) % 12 == 0 ? 0u : 0x80000000u, dwSize & 0x80000000u) << "key frames every twelfth";
        }
        nIndexed += n;
    }
    EXPECT_EQ(kFrames, nIndexed);
    EXPECT_GT(stream.U64(indx + 32 + 16 * (nSupers - 1)), 4ull << 30);  // an index past 4 GiB
}

}  // namespace
