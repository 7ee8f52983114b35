#!/usr/bin/python3
"""Decodes BMP files with Pillow into raw 8-bit RGB, for the tests to compare with our reader.

Usage: bmp_to_rgb.py IN.bmp OUT.rgb [IN.bmp OUT.rgb ...]

Any warning counts as a failure: the files we write must open cleanly. Prints one line per file
with what Pillow saw (mode, size, the header's compression).
"""
import sys
import warnings

from PIL import Image


def convert(source, target):
    with Image.open(source) as image:
        if image.format != "BMP":
            raise SystemExit(f"{source}: read as {image.format}, not BMP")
        image.load()
        with open(target, "wb") as out:
            out.write(image.convert("RGB").tobytes())
        print(source, image.mode, image.size, image.info.get("compression"))


def main(args):
    if not args or len(args) % 2:
        raise SystemExit(__doc__)
    warnings.simplefilter("error")
    for source, target in zip(args[0::2], args[1::2]):
        convert(source, target)


if __name__ == "__main__":
    main(sys.argv[1:])
