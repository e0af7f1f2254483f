#include "ProgramStream.h"

#include "BitStream.h"

namespace mpegdc {

namespace {

const DWORD c_dwMuxRate50 = 20000;  // 1,000,000 bytes a second in units of 50
const size_t c_cbMaxPayload = 16000;

// '0010' or '0011' ... : a 33-bit time stamp in five bytes with markers.
void PutTimeStamp(CBitWriter& w, DWORD dwPrefix, ULONGLONG ullTime) {
    w.Put(dwPrefix, 4);
    w.Put(DWORD(ullTime >> 30) & 7, 3);
    w.Put(1, 1);
    w.Put(DWORD(ullTime >> 15) & 0x7FFF, 15);
    w.Put(1, 1);
    w.Put(DWORD(ullTime) & 0x7FFF, 15);
    w.Put(1, 1);
}

}  // namespace

void CProgramStreamWriter::PutPackHeader(ULONGLONG ullScr, std::vector<BYTE>* pOut) const {
    CBitWriter w(pOut);
    w.StartCode(0xBA);
    if (m_bMpeg2) {
        w.Put(1, 2);
        w.Put(DWORD(ullScr >> 30) & 7, 3);
        w.Put(1, 1);
        w.Put(DWORD(ullScr >> 15) & 0x7FFF, 15);
        w.Put(1, 1);
        w.Put(DWORD(ullScr) & 0x7FFF, 15);
        w.Put(1, 1);
        w.Put(0, 9);  // SCR extension
        w.Put(1, 1);
        w.Put(c_dwMuxRate50, 22);
        w.Put(3, 2);     // markers
        w.Put(0x1F, 5);  // reserved
        w.Put(0, 3);     // no stuffing
    } else {
        PutTimeStamp(w, 2, ullScr);
        w.Put(1, 1);
        w.Put(c_dwMuxRate50, 22);
        w.Put(1, 1);
    }
}

void CProgramStreamWriter::PutSystemHeader(std::vector<BYTE>* pOut) const {
    CBitWriter w(pOut);
    w.StartCode(0xBB);
    w.Put(12, 16);  // header length: six bytes and two streams
    w.Put(1, 1);
    w.Put(c_dwMuxRate50, 22);  // rate bound
    w.Put(1, 1);
    w.Put(1, 6);     // one audio stream
    w.Put(0, 2);     // variable rate, not constrained
    w.Put(0, 2);     // no audio or video lock
    w.Put(1, 1);
    w.Put(1, 5);     // one video stream
    w.Put(0xFF, 8);  // reserved
    w.Put(c_byVideoStream, 8);
    w.Put(3, 2);
    w.Put(1, 1);     // buffer bound in 1024-byte units
    w.Put(232, 13);
    w.Put(c_byAudioStream, 8);
    w.Put(3, 2);
    w.Put(0, 1);     // in 128-byte units
    w.Put(32, 13);
}

void CProgramStreamWriter::AddPacket(BYTE byStreamId, const BYTE* p, size_t cb, ULONGLONG ullPts, ULONGLONG ullScr,
                                     std::vector<BYTE>* pOut) const {
    bool bFirst = true;
    for (size_t nDone = 0; bFirst || nDone < cb; bFirst = false) {
        const size_t cbPayload = cb - nDone < c_cbMaxPayload ? cb - nDone : c_cbMaxPayload;
        PutPackHeader(ullScr, pOut);
        PutSystemHeader(pOut);
        std::vector<BYTE> header;
        CBitWriter w(&header);
        if (m_bMpeg2) {
            w.Put(0x84, 8);  // '10', data aligned
            w.Put(bFirst ? 0x80 : 0, 8);
            w.Put(bFirst ? 5 : 0, 8);
            if (bFirst) PutTimeStamp(w, 2, ullPts);
        } else if (bFirst) {
            PutTimeStamp(w, 2, ullPts);
        } else {
            w.Put(0x0F, 8);  // no time stamp
        }
        CBitWriter out(pOut);
        out.StartCode(byStreamId);
        out.Put(DWORD(header.size() + cbPayload), 16);
        pOut->insert(pOut->end(), header.begin(), header.end());
        pOut->insert(pOut->end(), p + nDone, p + nDone + cbPayload);
        nDone += cbPayload;
        ullScr += 1;
    }
}

std::vector<BYTE> SilentAudioFrame() {
    // Sync, MPEG-1 layer II without CRC, 192 kbit/s, 48 kHz, stereo; every
    // bit allocation 0: no samples, silence.
    std::vector<BYTE> frame(576, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFD;
    frame[2] = 0xA4;
    frame[3] = 0x00;
    return frame;
}

}  // namespace mpegdc
