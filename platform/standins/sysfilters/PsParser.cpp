/*
 * Gathers incoming bytes in m_buffer, walks them from start code to start code and gives each
 * whole packet to the sink; an unfinished tail waits for the next Push. Push fills in pack and
 * system headers itself and leaves PES packets to ParsePes. The packet's pointers lead into
 * m_buffer, so a sink must copy what it keeps and must not call Push or Reset from OnPacket.
 */
#include "PsParser.h"

namespace {

// Joins 33 bits spread over five bytes as 3, 15 and 15, dropping the marker bits unchecked. The
// bytes 21 00 05 BF 21 give 65536 + 24448 + 16 = 90000, one second.
LONGLONG ReadTimestamp(const BYTE* p) {
    return ((LONGLONG)(p[0] & 0x0E) << 29) | ((LONGLONG)p[1] << 22) | ((LONGLONG)(p[2] & 0xFE) << 14) |
           ((LONGLONG)p[3] << 7) | (p[4] >> 1);
}

// Stream ids whose PES packets carry no optional header.
BOOL HasNoPesHeader(BYTE id) {
    return id == 0xBC || id == 0xBE || id == 0xBF || id == 0xF0 || id == 0xF1 || id == 0xF2 || id == 0xF8 ||
           id == 0xFF;
}

}  // namespace

// Needs at least the six bytes of start code and length, which Push ensures.
BOOL CPsParser::ParsePes(const BYTE* pb, int cb, PsPacket* p) {
    p->streamId = pb[3];
    p->pbPacket = pb;
    p->cbPacket = cb;
    p->bHasPts = FALSE;
    p->llPts = 0;
    p->bHasDts = FALSE;
    p->llDts = 0;
    p->pbPayload = pb + 6;
    p->cbPayload = cb - 6;
    if (HasNoPesHeader(pb[3]))
        return TRUE;
    int i = 6;
    if (cb > 8 && (pb[6] & 0xC0) == 0x80) {  // MPEG-2 PES header
        int cbHeader = pb[8];
        if (9 + cbHeader > cb)
            return FALSE;
        // The header length is tested as well as the flag, so a flag without room for its
        // timestamp is ignored.
        if ((pb[7] & 0x80) && cbHeader >= 5) {
            p->bHasPts = TRUE;
            p->llPts = ReadTimestamp(pb + 9);
            if ((pb[7] & 0x40) && cbHeader >= 10) {
                p->bHasDts = TRUE;
                p->llDts = ReadTimestamp(pb + 14);
            }
        }
        i = 9 + cbHeader;
    } else {  // MPEG-1 packet header
        // Skips at most 16 stuffing bytes.
        while (i < cb && pb[i] == 0xFF && i < 6 + 16)
            i++;
        if (i < cb && (pb[i] & 0xC0) == 0x40)
            i += 2;  // STD buffer
        if (i >= cb)
            return FALSE;
        if ((pb[i] & 0xF0) == 0x20 && i + 5 <= cb) {
            p->bHasPts = TRUE;
            p->llPts = ReadTimestamp(pb + i);
            i += 5;
        } else if ((pb[i] & 0xF0) == 0x30 && i + 10 <= cb) {
            p->bHasPts = TRUE;
            p->llPts = ReadTimestamp(pb + i);
            p->bHasDts = TRUE;
            p->llDts = ReadTimestamp(pb + i + 5);
            i += 10;
        } else if (pb[i] == 0x0F) {
            i += 1;
        } else {
            return FALSE;
        }
        if (i > cb)
            return FALSE;
    }
    p->pbPayload = pb + i;
    p->cbPayload = cb - i;
    return TRUE;
}

void CPsParser::Push(const BYTE* pbIn, int cbIn) {
    if (cbIn > 0)
        m_buffer.insert(m_buffer.end(), pbIn, pbIn + cbIn);
    const BYTE* pb = m_buffer.data();
    const int cb = (int)m_buffer.size();
    int pos = 0;
    // Up to three bytes may remain, as they could be the beginning of a start code.
    while (pos + 4 <= cb) {
        if (pb[pos] != 0 || pb[pos + 1] != 0 || pb[pos + 2] != 1) {
            pos++;  // not at a start code: look for the next one
            continue;
        }
        BYTE code = pb[pos + 3];
        int cbPacket = 0;
        if (code == 0xBA) {
            if (pos + 5 > cb)
                break;
            if ((pb[pos + 4] & 0xC0) == 0x40) {
                if (pos + 14 > cb)
                    break;
                // The low three bits count stuffing bytes, so the header takes 14 to 21 bytes.
                cbPacket = 14 + (pb[pos + 13] & 0x07);
            } else if ((pb[pos + 4] & 0xF0) == 0x20) {
                cbPacket = 12;
            } else {
                pos += 4;
                continue;
            }
        } else if (code == 0xB9) {
            pos += 4;  // end code
            continue;
        } else if (code >= 0xBB) {
            if (pos + 6 > cb)
                break;
            // The length field doesn't count the first six bytes: 07 EC means 2028 + 6 = 2034.
            cbPacket = 6 + ((pb[pos + 4] << 8) | pb[pos + 5]);
        } else {
            pos += 1;  // a start code inside lost data
            continue;
        }
        if (pos + cbPacket > cb)
            break;  // wait for the rest
        PsPacket packet;
        BOOL bOk = TRUE;
        if (code == 0xBA || code == 0xBB) {
            packet.streamId = code;
            packet.pbPacket = pb + pos;
            packet.cbPacket = cbPacket;
            packet.pbPayload = pb + pos + (code == 0xBB ? 6 : cbPacket);
            packet.cbPayload = code == 0xBB ? cbPacket - 6 : 0;
            packet.bHasPts = FALSE;
            packet.llPts = 0;
            packet.bHasDts = FALSE;
            packet.llDts = 0;
        } else {
            bOk = ParsePes(pb + pos, cbPacket, &packet);
        }
        // A packet with a bad header is not reported, but is still stepped over whole.
        if (bOk)
            m_pSink->OnPacket(packet);
        pos += cbPacket;
    }
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + pos);
}
