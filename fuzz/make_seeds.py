#!/usr/bin/python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/): small valid inputs of every form
each parser knows, from which the fuzzers mutate. Run it again after changing it; the files are
kept in the repository so that every run starts from the same seeds."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ----- BMP files and packed DIBs

def info_header(width, height, bits, compression, size_image, colours, header_size=40):
    h = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, size_image, 2835, 2835, colours, 0)
    if header_size > 40:
        h = struct.pack("<I", header_size) + h[4:] + bytes(header_size - 40)
    return h


def table(colours):
    return b"".join(struct.pack("<BBBB", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 0) for c in colours)


def dib(width, height, bits, compression, colours, data, header_size=40):
    return info_header(width, height, bits, compression, len(data), len(colours), header_size) + table(colours) + data


def bmp_file(packed, table_bytes, header_size=40):
    off = 14 + header_size + table_bytes
    return b"BM" + struct.pack("<IHHI", 14 + len(packed), 0, 0, off) + packed


def rows(width, height, bits, pixel):
    stride = (width * bits + 31) // 32 * 4
    out = b""
    for y in range(height):
        row = bytearray(stride)
        for x in range(width):
            v = pixel(x, y)
            if bits == 1:
                row[x // 8] |= (v & 1) << (7 - x % 8)
            elif bits == 4:
                row[x // 2] |= (v & 15) << (0 if x % 2 else 4)
            elif bits == 8:
                row[x] = v & 0xFF
            elif bits == 16:
                row[2 * x:2 * x + 2] = struct.pack("<H", v & 0x7FFF)
            elif bits == 24:
                row[3 * x:3 * x + 3] = struct.pack("<I", v)[:3]
            else:
                row[4 * x:4 * x + 4] = struct.pack("<I", v)
        out += bytes(row)
    return out


def bmp_seeds():
    vga = [0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF]
    cases = [
        ("pal1.bmp", 9, 3, 1, [0, 0xFFFFFF], lambda x, y: (x + y) & 1),
        ("pal4.bmp", 5, 4, 4, vga, lambda x, y: (x * 3 + y) % 16),
        ("pal8.bmp", 6, 3, 8, [i * 0x010101 for i in range(40)], lambda x, y: (x * 7 + y * 3) % 40),
        ("rgb24.bmp", 3, 2, 24, [], lambda x, y: (x * 0x550000) | (y * 0x00AA00) | 0x33),
        ("rgb16.bmp", 3, 2, 16, [], lambda x, y: x * 0x1234 + y),
        ("rgb32.bmp", 2, 2, 32, [], lambda x, y: 0x00FF8000 >> (x + y)),
    ]
    for name, w, h, bits, colours, pixel in cases:
        packed = dib(w, h, bits, 0, colours, rows(w, h, bits, pixel))
        put("bmp_reader", name, bmp_file(packed, 4 * len(colours)))
    put("bmp_reader", "pal8_packed.dib", dib(4, 2, 8, 0, vga, rows(4, 2, 8, lambda x, y: x + 4 * y)))
    top_down = dib(4, -3, 4, 0, vga, rows(4, 3, 4, lambda x, y: x + y))
    put("bmp_reader", "pal4_top_down.bmp", bmp_file(top_down, 64))
    v5 = dib(3, 2, 8, 0, vga, rows(3, 2, 8, lambda x, y: x * y), header_size=124)
    put("bmp_reader", "pal8_v5.bmp", bmp_file(v5, 64, header_size=124))
    core = struct.pack("<IHHHH", 12, 2, 2, 1, 1) + bytes([0, 0, 0, 255, 255, 255]) + rows(2, 2, 1, lambda x, y: x ^ y)
    put("bmp_reader", "core_header.dib", core)

    # RLE8: encoded runs, an absolute run, end of line, end of bitmap.
    rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 1, 5, 0, 0, 8, 7, 0, 0, 2, 9, 6, 10, 0, 1])
    put("bmp_reader", "rle8.bmp", bmp_file(dib(8, 3, 8, 1, vga, rle8), 64))
    # RLE8 with a delta and an early end of line and bitmap.
    rle8_delta = bytes([2, 3, 0, 2, 1, 1, 2, 4, 0, 0, 1, 6, 0, 1])
    put("bmp_reader", "rle8_delta.dib", dib(5, 4, 8, 1, vga, rle8_delta))
    # RLE4: a two-colour run, an odd absolute run, an even one.
    rle4 = bytes([5, 0x1E, 0, 3, 0x23, 0x40, 0, 0, 0, 4, 0x56, 0x78, 2, 0x9A, 0, 1])
    put("bmp_reader", "rle4.bmp", bmp_file(dib(6, 2, 4, 2, vga, rle4), 64))


# ----- pictures for the writer's round trip: format, width-1, height-1, palette size, palette, pixels

def roundtrip_seeds():
    put("dib_roundtrip", "two_colours_1bit", bytes([0, 7, 3, 2, 0, 0, 0, 255, 255, 255]) + bytes((i * 5) % 3 for i in range(32)))
    put("dib_roundtrip", "vga_rle4", bytes([2, 12, 5, 16]) + bytes(range(48)) + bytes((i // 3) % 16 for i in range(78)))
    put("dib_roundtrip", "runs_rle8", bytes([4, 20, 3, 40]) + bytes((i * 37) % 256 for i in range(120)) +
        bytes((i // 5) % 40 for i in range(84)))
    put("dib_roundtrip", "true_colour_24", bytes([5, 4, 4, 0]) + bytes((i * 29) % 256 for i in range(75)))
    put("dib_roundtrip", "many_colours_8", bytes([3, 15, 15, 0]) + bytes((i * 7 + i // 48) % 256 for i in range(768)))
    put("dib_roundtrip", "many_colours_4rle", bytes([2, 9, 9, 0]) + bytes((i * 13) % 256 for i in range(300)))


# ----- icon and cursor files: a directory, then per image a header, table, colour and mask rows

def icon_image(side, bits, colours):
    xor = rows(side, side, bits, lambda x, y: (x + y) % max(len(colours), 1) if bits <= 8 else x * 0x010203)
    mask = rows(side, side, 1, lambda x, y: 1 if x < 2 or y < 2 else 0)
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, bits, 0, 0, 0, 0, len(colours), 0)
    return header + table(colours) + xor + mask


def icon_file(kind, images):
    directory = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for side, bits, colours, hot in images:
        data = icon_image(side, bits, colours)
        planes_or_x, bits_or_y = (1, bits) if kind == 1 else hot
        directory += struct.pack("<BBBBHHII", side % 256, side % 256, len(colours) % 256, 0, planes_or_x, bits_or_y,
                                 len(data), offset + len(body))
        body += data
    return directory + body


def icon_seeds():
    for name in ("pictavo.ico", "select.cur"):
        with open(os.path.join(HERE, "..", "res", name), "rb") as f:
            put("icon_resources", name, f.read())
    grey = [i * 0x111111 for i in range(16)]
    put("icon_resources", "two_sizes.ico", icon_file(1, [(16, 4, grey, None), (32, 1, [0, 0xFFFFFF], None)]))
    put("icon_resources", "true_colour.ico", icon_file(1, [(8, 24, [], None), (4, 32, [], None)]))
    put("icon_resources", "two_images.cur", icon_file(2, [(16, 1, [0, 0xFFFFFF], (3, 4)), (32, 1, [0, 0xFFFFFF], (31, 0))]))


# ----- resource scripts and module definitions

def rc_seeds():
    source = os.path.join(HERE, "..", "res")
    for name in ("pictavo.rc", "pictavo.def"):
        with open(os.path.join(source, name), "rb") as f:
            put("rc_script", name, f.read())
    put("rc_script", "small.rc", b"""#include "dialogs.h"
#define IDM_OPEN 101
#define TWICE(x) ((x) * 2)
APPICON ICON pictavo.ico
SELECT CURSOR "select.cur"
#if TWICE(2) == 4 && defined(IDM_OPEN)
MAIN MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open...\tCtrl+O", IDM_OPEN, CHECKED
        MENUITEM SEPARATOR
        MENUITEM "E&xit", 102, GRAYED
    END
    MENUITEM "\a&Help", 103, HELP
END
#else
#error never
#endif
KEYS ACCELERATORS
BEGIN
    "^O", IDM_OPEN
    VK_F1, 103, VIRTKEY, SHIFT
    "a", 104, ALT
END
STRINGTABLE DISCARDABLE
BEGIN
    1, "one ""quoted"" \x41\101"
    17, "seventeen"
END
ABOUT DIALOG 10, 20, 160, 80
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "About"
FONT 8, "Helv"
BEGIN
    CTEXT "Pictavo", -1, 0, 5, 160, 8
    ICON "APPICON", -1, 8, 8, 0, 0
    DEFPUSHBUTTON "OK", IDOK, 60, 60, 40, 14, WS_GROUP
    CONTROL "", 200, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 5, 30, 50, 10
    EDITTEXT 201, 5, 45, 80, 12, ES_AUTOHSCROLL
END
DATA RCDATA
BEGIN
    1, 2, "three", 0x0404L
END
""")
    put("rc_script", "small.def", b"""NAME PICTAVO
DESCRIPTION 'Screen capture'
EXETYPE WINDOWS
STUB 'WINSTUB.EXE'
CODE PRELOAD MOVEABLE DISCARDABLE
DATA PRELOAD MOVEABLE MULTIPLE
HEAPSIZE 1024
STACKSIZE 8192
EXPORTS
    MainWndProc @1
    AboutDlgProc
IMPORTS
    KAPT.MakeDib
""")


# ----- window properties: two bytes of title limit, then the property bytes (also read as a
# window rectangle and longs for the frame extents)

def x11_seeds():
    put("x11_properties", "utf8_title", b"\x00\x04" + "Pictavo \u2014 capture.bmp".encode("utf-8"))
    put("x11_properties", "mixed_title", b"\x01\x00caf\xe9\x01\x7f\x85\xc3\x28 \xf0\x9f\x98\x80")
    put("x11_properties", "frame_extents", b"\x00\x01" + struct.pack("<hhHH", 100, 50, 640, 480) + struct.pack("<4Q", 4, 4, 24, 4))
    put("x11_properties", "gtk_shadows", b"\x02\x00" + struct.pack("<hhHH", -20, -10, 300, 200) + struct.pack("<4Q", 26, 26, 23, 29))


# ----- clipboard requests: the target reads its decisions' inputs from any bytes

def clipboard_seeds():
    import random
    r = random.Random(5)
    for n in range(6):
        put("clipboard_request", "seed%d" % n, bytes(r.randrange(256) for _ in range(120 + n * 20)))


if __name__ == "__main__":
    x11_seeds()
    clipboard_seeds()
    bmp_seeds()
    roundtrip_seeds()
    icon_seeds()
    rc_seeds()
