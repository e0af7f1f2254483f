#!/usr/bin/env python3
"""Whether the first picture of a recording shows the seven colour bars of
the simulated cards' test card (and of the live MPEG test pictures): ffprobe
gives the size, ffmpeg decodes the first picture, the bars are sampled on a
row an eighth of the way down.
    first_picture_bars.py <file> [tolerance]
bars_problem() judges a picture decoded elsewhere (24-bit RGB rows)."""
import subprocess
import sys

BARS = [(192, 192, 192), (192, 192, 0), (0, 192, 192), (0, 192, 0), (192, 0, 192), (192, 0, 0), (0, 0, 192)]


def bars_problem(data, w, h, tolerance=24):
    """What is wrong with the picture (w x h, RGB24), or None when it shows the bars."""
    if len(data) < w * h * 3:
        return 'no picture decoded'
    y = h // 8
    for i, want in enumerate(BARS):
        x = w * (2 * i + 1) // 14
        got = tuple(data[(y * w + x) * 3:(y * w + x) * 3 + 3])
        if any(abs(g - c) > tolerance for g, c in zip(got, want)):
            return 'bar %d is %s, wanted %s' % (i, got, want)
    return None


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
    problem = bars_problem(data, w, h, tolerance)
    if problem:
        sys.exit('%s: %s' % (path, problem))


if __name__ == '__main__':
    main()
