#!/usr/bin/env python3
"""Compares two folders of PNG pictures pixel by pixel (the standard library only).

    scripts/compare-pictures.py BEFORE AFTER [--tolerance N] [--diff-folder DIR]

For every PNG in BEFORE (and its subfolders) with the same path in AFTER: the number of pixels
that differ, the largest difference of a channel (alpha, red, green, blue), and the box around
the pixels that differ by more than the tolerance. With --diff-folder, writes for each picture
that differs a grey picture with those pixels in red. Exits 1 when a picture is missing or
differs by more than the tolerance.
"""

import argparse
import pathlib
import struct
import sys
import zlib


def read_png(path):
    """Width, height and rows of RGBA bytes of an 8-bit, non-interlaced PNG."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or interlace != 0 or colour not in (2, 6):
        raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures, not interlaced")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if channels == 3:
            line = bytearray(b for i in range(width) for b in (*line[3 * i:3 * i + 3], 255))
        rows.append(bytes(line))
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(
        ">IIBBBBB", width, height, 8, 6, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(raw, 6)) +
        chunk(b"IEND", b""))


def compare(before, after, tolerance, diff_path):
    wa, ha, ra = read_png(before)
    wb, hb, rb = read_png(after)
    if (wa, ha) != (wb, hb):
        return f"size {wa} x {ha} -> {wb} x {hb}", False
    differing, over, largest, box = 0, 0, 0, None
    marks = [] if diff_path else None
    for y in range(ha):
        a, b = ra[y], rb[y]
        mark = bytearray(a) if marks is not None else None
        if a != b:
            for x in range(wa):
                pa, pb = a[4 * x:4 * x + 4], b[4 * x:4 * x + 4]
                if pa == pb:
                    continue
                d = max(abs(u - v) for u, v in zip(pa, pb))
                differing += 1
                largest = max(largest, d)
                if d > tolerance:
                    over += 1
                    box = (x, y, x, y) if box is None else (
                        min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
                    if mark is not None:
                        mark[4 * x:4 * x + 4] = b"\xff\x00\x00\xff"
        if marks is not None:
            grey = bytearray(mark)
            for x in range(wa):
                if grey[4 * x:4 * x + 4] != b"\xff\x00\x00\xff":
                    v = sum(grey[4 * x:4 * x + 3]) // 6
                    grey[4 * x:4 * x + 4] = bytes((v, v, v, 255))
            marks.append(grey)
    if diff_path and over:
        diff_path.parent.mkdir(parents=True, exist_ok=True)
        write_png(diff_path, wa, ha, marks)
    if differing == 0:
        return "identical", True
    where = "" if box is None else f", beyond {tolerance} in ({box[0]}, {box[1]})..({box[2]}, {box[3]})"
    share = 100.0 * differing / (wa * ha)
    return (f"{differing} px differ ({share:.2f} %), largest {largest}, {over} beyond {tolerance}"
            f"{where}"), over == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before", type=pathlib.Path)
    parser.add_argument("after", type=pathlib.Path)
    parser.add_argument("--tolerance", type=int, default=0)
    parser.add_argument("--diff-folder", type=pathlib.Path)
    args = parser.parse_args()
    ok = True
    for before in sorted(args.before.rglob("*.png")):
        name = before.relative_to(args.before)
        after = args.after / name
        if not after.exists():
            print(f"{name}: missing")
            ok = False
            continue
        diff = args.diff_folder / name if args.diff_folder else None
        text, good = compare(before, after, args.tolerance, diff)
        ok = ok and good
        print(f"{name}: {text}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
