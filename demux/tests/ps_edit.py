#!/usr/bin/env python3
"""Small edits of program streams made by ffmpeg, for the demultiplexer's tests.

  ps_edit.py units IN                 list the units (offset code length)
  ps_edit.py garbage IN OUT           garbage between two PES packets inside one pack
  ps_edit.py cut-split-header IN OUT  the stream from a pack whose first video
                                      packet holds a sequence header that runs on
                                      into the next video packet (a cut recording)
  ps_edit.py wrap-time IN OUT S       an MPEG-2 program stream's clock references and
                                      time stamps moved so that they wrap at 2^33
                                      S seconds after the first audio time stamp
Exit code 3 when the stream offers no place for the edit.
"""
import sys


def units(data):
    """(offset, code, length) of pack headers, system headers, PES packets and end codes."""
    out = []
    pos, n = 0, len(data)
    while pos + 4 <= n:
        if data[pos:pos + 3] != b'\0\0\1':
            pos += 1
            continue
        code = data[pos + 3]
        if code == 0xBA:
            length = 14 + (data[pos + 13] & 7) if data[pos + 4] & 0xC0 == 0x40 else 12
        elif code == 0xB9:
            length = 4
        elif code >= 0xBB:
            length = 6 + (data[pos + 4] << 8 | data[pos + 5])
        else:
            pos += 1
            continue
        out.append((pos, code, length))
        pos += length
    return out


def pes_payload(data, pos, length, mpeg2):
    """Payload bytes of the PES packet at pos."""
    end = pos + length
    if mpeg2:
        return data[pos + 9 + data[pos + 8]:end]
    p = pos + 6
    while data[p] == 0xFF:
        p += 1
    if data[p] & 0xC0 == 0x40:
        p += 2
    flags = data[p] & 0xF0
    p += 5 if flags == 0x20 else 10 if flags == 0x30 else 1
    return data[p:end]


def is_mpeg2(data):
    return data[4] & 0xC0 == 0x40


def garbage(data):
    """Inserts 37 bytes without a start code after a video packet that a
    second PES packet follows in the same pack, half-way through the stream."""
    us = units(data)
    for i in range(len(us) // 2, len(us) - 2):
        pos, code, length = us[i]
        if 0xE0 <= code <= 0xEF and us[i + 1][1] >= 0xC0 and us[i + 2][1] >= 0xC0:
            at = pos + length
            junk = bytes((0x55 + 7 * k) & 0xFF or 0x11 for k in range(37))
            return data[:at] + junk + data[at:]
    return None


def cut_split_header(data):
    mpeg2 = is_mpeg2(data)
    us = units(data)
    packs = [k for k, u in enumerate(us) if u[1] == 0xBA]
    for k in packs[1:]:
        video = [u for u in us[k + 1:k + 40] if 0xE0 <= u[1] <= 0xEF]
        if len(video) < 2:
            continue
        first = pes_payload(data, video[0][0], video[0][2], mpeg2)
        seq = first.find(b'\0\0\1\xB3')
        # The header starts after other bytes and its GOP is not in this packet.
        if seq > 0 and first.find(b'\0\0\1\xB8', seq) < 0 and b'\0\0\1\xB8' not in first[:seq]:
            return data[us[k][0]:]
    return None


WRAP = 1 << 33


def read_ts(b):
    return ((b[0] >> 1) & 7) << 30 | b[1] << 22 | (b[2] >> 1) << 15 | b[3] << 7 | b[4] >> 1


def write_ts(prefix, t):
    return bytes([prefix << 4 | (t >> 29) & 0x0E | 1, (t >> 22) & 0xFF, (t >> 14) & 0xFE | 1,
                  (t >> 7) & 0xFF, (t << 1) & 0xFE | 1])


def read_scr(b):
    return ((b[0] >> 3) & 7) << 30 | (b[0] & 3) << 28 | b[1] << 20 | ((b[2] >> 3) & 0x1F) << 15 | \
        (b[2] & 3) << 13 | b[3] << 5 | b[4] >> 3


def write_scr(t, ext_bytes):
    return bytes([0x40 | (t >> 27) & 0x38 | 4 | (t >> 28) & 3, (t >> 20) & 0xFF,
                  (t >> 12) & 0xF8 | 4 | (t >> 13) & 3, (t >> 5) & 0xFF,
                  (t << 3) & 0xF8 | 4 | ext_bytes[0] & 3, ext_bytes[1]])


def wrap_time(data, seconds):
    if not is_mpeg2(data):
        return None
    out = bytearray(data)
    us = units(data)
    first_audio = next(read_ts(data[p + 9:p + 14]) for p, c, n in us
                       if 0xC0 <= c <= 0xDF and data[p + 7] & 0x80)
    delta = (WRAP - first_audio - int(seconds * 90000)) % WRAP
    for p, c, n in us:
        if c == 0xBA:
            t = (read_scr(data[p + 4:p + 9]) + delta) % WRAP
            out[p + 4:p + 10] = write_scr(t, data[p + 8:p + 10])
        elif c >= 0xC0 and data[p + 6] & 0xC0 == 0x80:
            flags = data[p + 7] >> 6
            if flags & 2:
                at = p + 9
                out[at:at + 5] = write_ts(data[at] >> 4, (read_ts(data[at:at + 5]) + delta) % WRAP)
            if flags == 3:
                at = p + 14
                out[at:at + 5] = write_ts(data[at] >> 4, (read_ts(data[at:at + 5]) + delta) % WRAP)
    return bytes(out)


def main():
    cmd, src = sys.argv[1], sys.argv[2]
    data = open(src, 'rb').read()
    if cmd == 'units':
        for u in units(data):
            print('%d %02X %d' % u)
        return 0
    if cmd == 'wrap-time':
        out = wrap_time(data, float(sys.argv[4]))
    else:
        out = {'garbage': garbage, 'cut-split-header': cut_split_header}[cmd](data)
    if out is None:
        return 3
    open(sys.argv[3], 'wb').write(out)
    return 0


if __name__ == '__main__':
    sys.exit(main())
