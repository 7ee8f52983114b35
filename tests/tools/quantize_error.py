#!/usr/bin/python3
"""Prints the least mean squared error that Pillow's own quantisers reach on a picture.

Usage: quantize_error.py PICTURE COLOURS

Each of median cut, maximum coverage and fast octree reduces the picture to COLOURS colours
without dithering; the error of a pixel is the sum over R, G and B of the squared differences.
The tests hold our quantiser to doing at least as well.
"""
import sys

from PIL import Image


def mean_squared_error(original, reduced):
    total = 0
    for a, b in zip(original, reduced):
        total += (a[0] - b[0]) ** 2 + (a[1] - b[1]) ** 2 + (a[2] - b[2]) ** 2
    return total / len(original)


def main(args):
    if len(args) != 2:
        raise SystemExit(__doc__)
    colours = int(args[1])
    with Image.open(args[0]) as image:
        picture = image.convert("RGB")
    original = list(picture.getdata())
    methods = (Image.Quantize.MEDIANCUT, Image.Quantize.MAXCOVERAGE, Image.Quantize.FASTOCTREE)
    errors = []
    for method in methods:
        reduced = picture.quantize(colours, method=method, dither=Image.Dither.NONE).convert("RGB")
        errors.append(mean_squared_error(original, list(reduced.getdata())))
    print(f"{min(errors):.3f}")


if __name__ == "__main__":
    main(sys.argv[1:])
