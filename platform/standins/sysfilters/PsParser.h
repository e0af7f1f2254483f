// Splits an MPEG-1 system stream or MPEG-2 program stream into its packets:
// pack headers, system headers and PES packets, with the payload and the
// presentation time of each PES packet. Bytes may arrive in pieces of any
// size; a packet is reported once it is whole.
#pragma once

#include <windows.h>

#include <vector>

struct PsPacket {
    BYTE streamId;        // 0xBA pack, 0xBB system header, 0xBC.. PES
    const BYTE* pbPacket; // the whole packet from its start code
    int cbPacket;
    const BYTE* pbPayload;  // PES payload (after the PES header)
    int cbPayload;
    BOOL bHasPts;
    LONGLONG llPts;       // 90 kHz
    BOOL bHasDts;         // a decoding time besides the presentation time
    LONGLONG llDts;       // 90 kHz
};

class CPsParser {
public:
    class CSink {
    public:
        virtual ~CSink() {}
        virtual void OnPacket(const PsPacket& packet) = 0;
    };

    explicit CPsParser(CSink* pSink) : m_pSink(pSink) {}
    void Push(const BYTE* pb, int cb);
    // Forgets a packet begun and not finished (discontinuity, flush).
    void Reset() { m_buffer.clear(); }
    int Pending() const { return (int)m_buffer.size(); }

    // Payload and time of one whole PES packet; FALSE when its header is bad.
    static BOOL ParsePes(const BYTE* pb, int cb, PsPacket* pPacket);

private:
    CSink* m_pSink;
    std::vector<BYTE> m_buffer;
};
