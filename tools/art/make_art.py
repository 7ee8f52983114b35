#!/usr/bin/python3
"""Draws Pictavo's icon, picker cursor, splash bitmap and About bitmap, and writes them as
.ico, .cur and .bmp files byte by byte, in the 16 colours of the VGA palette.

Run with Debian's Python (Pillow comes from python3-pil):
    /usr/bin/python3 tools/art/make_art.py [output-dir]     (default: res/ beside tools/)
Pillow only draws the pictures and renders the text; every file layout is written here."""

import os
import struct
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"

# The platform's 16 colours, in its palette order.
VGA = [
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)


# ------------------------------------------------------------------------------------------------
# File layouts

def stride(width, bits):
    """Bytes per DIB row: padded to 32 bits."""
    return (width * bits + 31) // 32 * 4


def info_header(width, height, bits, compression=0, size_image=0, colours=0):
    """BITMAPINFOHEADER, 40 bytes."""
    return struct.pack("<IiiHHIIiiII",
                       40,            # biSize
                       width,         # biWidth
                       height,        # biHeight (positive: bottom-up)
                       1,             # biPlanes
                       bits,          # biBitCount
                       compression,   # biCompression
                       size_image,    # biSizeImage
                       0, 0,          # biXPelsPerMeter, biYPelsPerMeter
                       colours,       # biClrUsed
                       0)             # biClrImportant


def colour_table(colours):
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in colours)


def pack_rows(indices, width, height, bits):
    """Pixel indices (top row first) as bottom-up DIB rows; high bits hold the leftmost pixel."""
    out = bytearray()
    for y in reversed(range(height)):
        row = indices[y * width:(y + 1) * width]
        acc, nbits, data = 0, 0, bytearray()
        for v in row:
            acc = (acc << bits) | v
            nbits += bits
            if nbits == 8:
                data.append(acc)
                acc, nbits = 0, 0
        if nbits:
            data.append(acc << (8 - nbits))
        data.extend(b"\0" * (stride(width, bits) - len(data)))
        out += data
    return bytes(out)


def file_header(total, offset):
    """BITMAPFILEHEADER, 14 bytes."""
    return struct.pack("<2sIHHI", b"BM",
                       total,     # bfSize
                       0, 0,      # bfReserved1, bfReserved2
                       offset)    # bfOffBits


def write_bmp4(path, image):
    """Uncompressed 4-bit BMP with a 16-entry colour table."""
    w, h = image.size
    bits = pack_rows(list(image.getdata()), w, h, 4)
    offset = 14 + 40 + 16 * 4
    data = (file_header(offset + len(bits), offset) + info_header(w, h, 4, 0, len(bits), 16)
            + colour_table(VGA) + bits)
    write(path, data)


def rle4_row(row):
    """One row as RLE4 tokens following the rules every common decoder agrees on: exact width,
    encoded runs of one colour, absolute runs of even length 4..254 only, and leftover pixels
    in encoded runs ("02 ab" draws any two pixels)."""
    out = bytearray()
    i, n = 0, len(row)

    def run_length(at):
        k = at
        while k < n and row[k] == row[at] and k - at < 255:
            k += 1
        return k - at

    literal = []

    def flush_literal():
        nonlocal literal
        while len(literal) >= 4:
            take = min(len(literal) // 2 * 2, 254)
            chunk = literal[:take]
            literal = literal[take:]
            out.extend((0, take))
            for a, b in zip(chunk[0::2], chunk[1::2]):
                out.append(a << 4 | b)
            if (take + 1) // 2 % 2:          # absolute runs end on a 16-bit boundary
                out.append(0)
        while literal:                       # one to three pixels left: encoded runs
            pair = literal[:2]
            literal = literal[2:]
            if len(pair) == 2:
                out.extend((2, pair[0] << 4 | pair[1]))
            else:
                out.extend((1, pair[0] << 4))

    while i < n:
        length = run_length(i)
        if length >= 3:
            flush_literal()
            out.extend((length, row[i] << 4 | row[i]))
            i += length
        else:
            literal.extend(row[i:i + length])
            i += length
    flush_literal()
    return bytes(out)


def write_bmp4_rle(path, image):
    """BI_RLE4 BMP: rows bottom-up, each ending with 00 00 but the last, which ends with 00 01."""
    w, h = image.size
    px = list(image.getdata())
    stream = bytearray()
    for y in reversed(range(h)):
        stream += rle4_row(px[y * w:(y + 1) * w])
        stream += b"\x00\x01" if y == 0 else b"\x00\x00"
    offset = 14 + 40 + 16 * 4
    data = (file_header(offset + len(stream), offset)
            + info_header(w, h, 4, 2, len(stream), 16) + colour_table(VGA) + bytes(stream))
    write(path, data)


def icon_image(indices, mask, width, height, bits, colours):
    """One image of an icon or cursor file: header (double height), colours, XOR and AND rows."""
    xor_rows = pack_rows(indices, width, height, bits)
    and_rows = pack_rows(mask, width, height, 1)
    return (info_header(width, height * 2, bits, 0, len(xor_rows) + len(and_rows))
            + colour_table(colours) + xor_rows + and_rows)


def write_ico(path, indices, mask, size):
    body = icon_image(indices, mask, size, size, 4, VGA)
    directory = struct.pack("<HHH", 0, 1, 1)          # reserved, type 1 = icon, one image
    entry = struct.pack("<BBBBHHII",
                        size, size,   # width, height
                        16, 0,        # colour count, reserved
                        1, 4,         # planes, bits per pixel
                        len(body),    # bytes in the image
                        6 + 16)       # offset of the image
    write(path, directory + entry + body)


def write_cur(path, indices, mask, size, hotspot):
    body = icon_image(indices, mask, size, size, 1, [(0, 0, 0), (255, 255, 255)])
    directory = struct.pack("<HHH", 0, 2, 1)          # reserved, type 2 = cursor, one image
    entry = struct.pack("<BBBBHHII",
                        size, size,   # width, height
                        2, 0,         # colour count, reserved
                        hotspot[0],   # hot spot x
                        hotspot[1],   # hot spot y
                        len(body),
                        6 + 16)
    write(path, directory + entry + body)


def write(path, data):
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


# ------------------------------------------------------------------------------------------------
# Pictures

def palette_image(w, h, fill):
    img = Image.new("P", (w, h), fill)
    img.putpalette([c for rgb in VGA for c in rgb] + [0] * (768 - 48))
    return img


def text_mask(text, font_file, size, scale=4):
    """Text as a two-level mask: no stray colours from antialiasing. Large text is rendered
    four times larger and brought down with a 50 % threshold (smooth outlines); small text is
    rendered at its size without antialiasing, where the font's hinting keeps it legible."""
    if size <= 13:
        font = ImageFont.truetype(os.path.join(FONT_DIR, font_file), size)
        left, top, right, bottom = font.getbbox(text)
        mask = Image.new("1", (right - left + 2, bottom - top + 2), 0)
        d = ImageDraw.Draw(mask)
        d.fontmode = "1"
        d.text((1 - left, 1 - top), text, font=font, fill=1)
        return mask
    font = ImageFont.truetype(os.path.join(FONT_DIR, font_file), size * scale)
    left, top, right, bottom = font.getbbox(text)
    big = Image.new("L", (right - left + 2 * scale, bottom - top + 2 * scale), 0)
    ImageDraw.Draw(big).text((scale - left, scale - top), text, font=font, fill=255)
    small = big.resize((big.width // scale, big.height // scale), Image.BOX)
    return small.point(lambda v: 255 if v >= 128 else 0, "1")


def draw_text(img, xy, text, font_file, size, colour, shadow=None):
    mask = text_mask(text, font_file, size)
    if shadow is not None:
        img.paste(shadow[0], (xy[0] + shadow[1], xy[1] + shadow[1]), mask)
    img.paste(colour, xy, mask)
    return mask.size


def bevel(d, box, light, dark, width=1):
    x0, y0, x1, y1 = box
    for i in range(width):
        d.line([(x0 + i, y1 - i), (x0 + i, y0 + i), (x1 - i, y0 + i)], fill=light)
        d.line([(x0 + i, y1 - i), (x1 - i, y1 - i), (x1 - i, y0 + i)], fill=dark)


def draw_monitor(d, x, y):
    """A monitor 150 x 130 at x, y, with a window and a selection being captured on its screen."""
    d.rectangle([x, y, x + 150, y + 110], fill=SILVER, outline=BLACK)
    bevel(d, (x + 1, y + 1, x + 149, y + 109), WHITE, GRAY, 2)
    sx0, sy0, sx1, sy1 = x + 12, y + 11, x + 138, y + 93
    bevel(d, (sx0 - 2, sy0 - 2, sx1 + 2, sy1 + 2), GRAY, WHITE, 2)
    d.rectangle([sx0, sy0, sx1, sy1], fill=TEAL)
    # a window on the desktop
    wx0, wy0, wx1, wy1 = sx0 + 10, sy0 + 10, sx0 + 82, sy0 + 62
    d.rectangle([wx0, wy0, wx1, wy1], fill=WHITE, outline=BLACK)
    d.rectangle([wx0 + 1, wy0 + 1, wx1 - 1, wy0 + 8], fill=NAVY)
    d.rectangle([wx0 + 2, wy0 + 2, wx0 + 7, wy0 + 7], fill=SILVER, outline=BLACK)
    d.line([(wx0 + 3, wy0 + 4), (wx0 + 6, wy0 + 4)], fill=BLACK)
    for i, colour in enumerate((RED, YELLOW, LIME, BLUE)):
        top = wy1 - 6 - (8 + 9 * i)
        d.rectangle([wx0 + 8 + 14 * i, top, wx0 + 17 + 14 * i, wy1 - 6], fill=colour, outline=BLACK)
    # a second window, overlapping the first
    d.rectangle([sx0 + 60, sy0 + 44, sx1 - 8, sy1 - 8], fill=SILVER, outline=BLACK)
    d.rectangle([sx0 + 61, sy0 + 45, sx1 - 9, sy0 + 52], fill=GRAY)
    # the dotted frame of a rectangle selection
    fx0, fy0, fx1, fy1 = wx0 - 4, wy0 - 4, wx1 + 4, wy1 + 4
    for xx in range(fx0, fx1 + 1):
        for yy in (fy0, fy1):
            d.point((xx, yy), fill=YELLOW if (xx // 3) % 2 == 0 else BLACK)
    for yy in range(fy0, fy1 + 1):
        for xx in (fx0, fx1):
            d.point((xx, yy), fill=YELLOW if (yy // 3) % 2 == 0 else BLACK)
    # power light and stand
    d.rectangle([x + 128, y + 99, x + 134, y + 102], fill=LIME, outline=BLACK)
    d.polygon([(x + 60, y + 111), (x + 90, y + 111), (x + 96, y + 121), (x + 54, y + 121)],
              fill=GRAY, outline=BLACK)
    d.rectangle([x + 36, y + 121, x + 114, y + 129], fill=SILVER, outline=BLACK)
    d.line([(x + 37, y + 122), (x + 113, y + 122)], fill=WHITE)


def draw_camera(d, x, y, w=74, h=50):
    """A camera at x, y pointing at the viewer."""
    d.rectangle([x + 10, y - 8, x + 28, y], fill=GRAY, outline=BLACK)          # viewfinder hump
    d.rectangle([x + w - 18, y - 5, x + w - 8, y], fill=RED, outline=BLACK)    # shutter button
    d.rectangle([x, y, x + w, y + h], fill=GRAY, outline=BLACK)
    d.rectangle([x + 1, y + 1, x + w - 1, y + 10], fill=SILVER)
    d.line([(x + 1, y + 11), (x + w - 1, y + 11)], fill=BLACK)
    d.rectangle([x + 5, y + 3, x + 15, y + 8], fill=WHITE, outline=BLACK)      # flash
    cx, cy, r = x + w // 2, y + h // 2 + 5, 17
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=BLACK)
    d.ellipse([cx - r + 3, cy - r + 3, cx + r - 3, cy + r - 3], fill=SILVER)
    d.ellipse([cx - r + 6, cy - r + 6, cx + r - 6, cy + r - 6], fill=NAVY)
    d.ellipse([cx - 6, cy - 6, cx + 6, cy + 6], fill=BLUE)
    d.ellipse([cx - 6, cy - 8, cx - 1, cy - 3], fill=WHITE)


def make_splash():
    w, h = 400, 240
    img = palette_image(w, h, SILVER)
    d = ImageDraw.Draw(img)
    bevel(d, (0, 0, w - 1, h - 1), WHITE, GRAY, 2)
    d.rectangle([0, 0, w - 1, h - 1], outline=BLACK)
    # title band
    d.rectangle([10, 10, w - 11, 34], fill=NAVY)
    draw_text(img, (18, 16), "Capture  \u2022  View  \u2022  Save  \u2022  Copy  \u2022  Print",
              "DejaVuSans-Bold.ttf", 11, WHITE)
    draw_monitor(d, 22, 54)
    draw_camera(d, 126, 146)
    # the name, the subtitle, a rule and the version
    tw, th = text_mask("Pictavo", "DejaVuSans-Bold.ttf", 46).size
    tx = 196 + (194 - tw) // 2
    draw_text(img, (tx, 66), "Pictavo", "DejaVuSans-Bold.ttf", 46, NAVY, shadow=(GRAY, 3))
    d.rectangle([204, 126, 382, 128], fill=NAVY)
    d.line([(204, 129), (382, 129)], fill=WHITE)
    sw, _ = text_mask("Screen Capture Utility", "DejaVuSans.ttf", 15).size
    draw_text(img, (196 + (194 - sw) // 2, 138), "Screen Capture Utility", "DejaVuSans.ttf", 15, BLACK)
    vw, _ = text_mask("Version 1.0", "DejaVuSans.ttf", 11).size
    draw_text(img, (196 + (194 - vw) // 2, 164), "Version 1.0", "DejaVuSans.ttf", 11, MAROON)
    # bottom status strip
    d.rectangle([10, h - 24, w - 11, h - 11], fill=SILVER)
    bevel(d, (10, h - 24, w - 11, h - 11), GRAY, WHITE, 1)
    draw_text(img, (16, h - 22), "Choose a mode from the Options menu, then press Kapt!",
              "DejaVuSans.ttf", 10, BLACK)
    return img


def make_icon_picture():
    """32 x 32: a camera; index 0 with mask 1 outside it."""
    img = palette_image(32, 32, BLACK)
    d = ImageDraw.Draw(img)
    d.rectangle([6, 5, 13, 9], fill=GRAY, outline=BLACK)           # viewfinder
    d.rectangle([22, 6, 27, 9], fill=RED, outline=BLACK)           # shutter button
    d.rectangle([1, 9, 30, 28], fill=SILVER, outline=BLACK)        # body
    d.line([(2, 10), (29, 10)], fill=WHITE)
    d.line([(2, 10), (2, 27)], fill=WHITE)
    d.line([(2, 27), (29, 27)], fill=GRAY)
    d.line([(29, 11), (29, 27)], fill=GRAY)
    d.rectangle([4, 12, 8, 15], fill=YELLOW, outline=BLACK)        # flash
    d.ellipse([9, 11, 26, 28], fill=BLACK)                         # lens
    d.ellipse([11, 13, 24, 26], fill=NAVY)
    d.ellipse([14, 16, 21, 23], fill=BLUE)
    d.rectangle([14, 16, 16, 18], fill=AQUA)                       # glint
    d.point((15, 17), fill=WHITE)
    px = list(img.getdata())
    # the outside: rows and columns outside the drawn shapes are transparent
    shape = Image.new("1", (32, 32), 0)
    s = ImageDraw.Draw(shape)
    s.rectangle([6, 5, 13, 9], fill=1)
    s.rectangle([22, 6, 27, 9], fill=1)
    s.rectangle([1, 9, 30, 28], fill=1)
    s.ellipse([9, 11, 26, 28], fill=1)
    inside = list(shape.getdata())
    mask = [0 if v else 1 for v in inside]
    px = [p if v else 0 for p, v in zip(px, inside)]
    return px, mask, img


def make_cursor_picture(hotspot=(13, 9)):
    """32 x 32 monochrome picker: a ring with four arms around the hot spot, a single dot on the
    hot spot itself, and a small window below right of it (the thing being picked). Black strokes
    with a white edge, so that the cursor shows on any background.
    Returns (xor, and) lists: black = 0/0, white = 1/0, transparent = 0/1."""
    hx, hy = hotspot
    ring = 5
    strokes = Image.new("1", (32, 32), 0)
    d = ImageDraw.Draw(strokes)
    d.ellipse([hx - ring, hy - ring, hx + ring, hy + ring], outline=1)
    d.line([(hx, hy - ring - 4), (hx, hy - ring - 1)], fill=1)
    d.line([(hx, hy + ring + 1), (hx, hy + ring + 4)], fill=1)
    d.line([(hx - ring - 4, hy), (hx - ring - 1, hy)], fill=1)
    d.line([(hx + ring + 1, hy), (hx + ring + 4, hy)], fill=1)
    d.point((hx, hy), fill=1)
    d.rectangle([hx + 7, hy + 10, hx + 17, hy + 19], outline=1)
    d.rectangle([hx + 7, hy + 10, hx + 17, hy + 12], fill=1)
    black = list(strokes.getdata())
    edge = list(strokes.filter(ImageFilter.MaxFilter(3)).getdata())
    xor, mask = [], []
    for i, (b, e) in enumerate(zip(black, edge)):
        x, y = i % 32, i // 32
        inside_ring = (x - hx) ** 2 + (y - hy) ** 2 < (ring - 0.5) ** 2
        near_dot = abs(x - hx) <= 1 and abs(y - hy) <= 1
        if b:
            xor.append(0); mask.append(0)          # black
        elif e and (not inside_ring or near_dot):
            xor.append(1); mask.append(0)          # white edge
        else:
            xor.append(0); mask.append(1)          # the screen shows through
    return xor, mask


def make_about_picture():
    """32 x 32 for ABOUTBMP: a small monitor with a camera lens on its screen."""
    img = palette_image(32, 32, SILVER)
    d = ImageDraw.Draw(img)
    d.rectangle([2, 3, 29, 23], fill=SILVER, outline=BLACK)
    d.line([(3, 4), (28, 4)], fill=WHITE)
    d.line([(3, 4), (3, 22)], fill=WHITE)
    d.rectangle([5, 6, 26, 20], fill=TEAL, outline=GRAY)
    d.rectangle([8, 8, 19, 17], fill=WHITE, outline=BLACK)
    d.rectangle([9, 9, 18, 10], fill=NAVY)
    d.ellipse([15, 11, 24, 20], fill=BLACK)
    d.ellipse([17, 13, 22, 18], fill=BLUE)
    d.point((18, 14), fill=WHITE)
    d.rectangle([12, 24, 19, 26], fill=GRAY, outline=BLACK)
    d.rectangle([7, 27, 24, 29], fill=SILVER, outline=BLACK)
    return img


# ------------------------------------------------------------------------------------------------
# Checks: every file opens in Pillow and ImageMagick with the expected size and depth, and the
# pixels that Pillow and ImageMagick decode are the pixels drawn.

def identify(path):
    out = subprocess.run(["/usr/bin/identify", "-format", "%m %w %h %z\n", path],
                         capture_output=True, text=True, check=True).stdout
    return out.split()


def magick_rgb(path):
    return subprocess.run(["/usr/bin/convert", path, "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout


def check(condition, message):
    if not condition:
        sys.exit("make_art: " + message)


def verify(out, pictures):
    expected = {
        "pictavo.ico": ("ICO", 32, 32, "RGBA"),
        "select.cur": ("CUR", 32, 32, "1"),
        "kaptbmp.bmp": ("BMP", 400, 240, "P"),
        "aboutbmp.bmp": ("BMP", 32, 32, "P"),
    }
    for name, (fmt, w, h, mode) in expected.items():
        path = os.path.join(out, name)
        im = Image.open(path)
        im.load()
        check(im.format == fmt and im.size == (w, h) and im.mode == mode,
              "%s: Pillow reads %s %s %s" % (name, im.format, im.size, im.mode))
        fields = identify(path)
        check(fields[1:3] == [str(w), str(h)], "%s: identify says %s" % (name, fields))
    check(identify(os.path.join(out, "pictavo.ico"))[3] in ("4", "8"), "icon depth")
    for name in ("kaptbmp.bmp", "aboutbmp.bmp"):
        path = os.path.join(out, name)
        drawn = pictures[name].convert("RGB")
        check(list(Image.open(path).convert("RGB").getdata()) == list(drawn.getdata()),
              name + ": Pillow decodes other pixels than were drawn")
        check(magick_rgb(path) == drawn.tobytes(), name + ": ImageMagick decodes other pixels")
        check(Image.open(path).info.get("compression") == (2 if name == "aboutbmp.bmp" else 0),
              name + ": wrong compression")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "res")
    os.makedirs(out, exist_ok=True)

    px, mask, _ = make_icon_picture()
    write_ico(os.path.join(out, "pictavo.ico"), px, mask, 32)

    xor, cmask = make_cursor_picture()
    write_cur(os.path.join(out, "select.cur"), xor, cmask, 32, (13, 9))

    splash, about = make_splash(), make_about_picture()
    write_bmp4(os.path.join(out, "kaptbmp.bmp"), splash)
    write_bmp4_rle(os.path.join(out, "aboutbmp.bmp"), about)
    verify(out, {"kaptbmp.bmp": splash, "aboutbmp.bmp": about})
    print("make_art: wrote and checked the icon, cursor and bitmaps in", os.path.normpath(out))


if __name__ == "__main__":
    main()
