#!/usr/bin/env python3
"""Whether the first picture of a recording shows the seven colour bars of
the simulated cards' test card (and of the live MPEG test pictures): ffprobe
gives the size, ffmpeg decodes the first picture, the bars are sampled on a
row an eighth of the way down.
    first_picture_bars.py <file> [tolerance]"""
import subprocess
import sys

BARS = [(192, 192, 192), (192, 192, 0), (0, 192, 192), (0, 192, 0), (192, 0, 192), (192, 0, 0), (0, 0, 192)]


def main():
    path = sys.argv[1]
    tolerance = int(sys.argv[2]) if len(sys.argv) > 2 else 24
    size = subprocess.run(['ffprobe', '-v', 'error', '-select_streams', 'v:0', '-show_entries', 'stream=width,height',
                           '-of', 'csv=p=0', path], capture_output=True, text=True).stdout.strip().split(',')
    if len(size) < 2 or not size[0].isdigit() or not size[1].isdigit():
        sys.exit('%s: no picture size (%r)' % (path, size))
    w, h = int(size[0]), int(size[1])
    data = subprocess.run(['ffmpeg', '-v', 'error', '-i', path, '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'rgb24',
                           '-'], capture_output=True).stdout
    if len(data) < w * h * 3:
        sys.exit('%s: no picture decoded' % path)
    y = h // 8
    for i, want in enumerate(BARS):
        x = w * (2 * i + 1) // 14
        got = tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3])
        if any(abs(g - c) > tolerance for g, c in zip(got, want)):
            sys.exit('%s: bar %d is %s, wanted %s' % (path, i, got, want))


if __name__ == '__main__':
    main()
