#!/usr/bin/python3
"""Decodes pictures into raw 8-bit RGB with three programs nobody here wrote: Pillow, ImageMagick
and FFmpeg, for the tests to compare with what was saved.

Usage: decode_rgb.py FILE [FILE ...]

Writes FILE.pillow, FILE.magick and FILE.ffmpeg beside each file. Any warning or message from a
decoder counts as a failure: the files we write must open cleanly.
"""
import subprocess
import sys
import warnings

from PIL import Image

CONVERT = "/usr/bin/convert"
FFMPEG = "/usr/bin/ffmpeg"


def by_pillow(path):
    with Image.open(path) as image:
        image.load()
        return image.convert("RGB").tobytes()


def run(argv, path):
    done = subprocess.run(argv, capture_output=True, check=False)
    if done.returncode != 0 or done.stderr:
        raise SystemExit(f"{path}: {argv[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace')}")
    return done.stdout


def main(paths):
    if not paths:
        raise SystemExit(__doc__)
    warnings.simplefilter("error")
    for path in paths:
        decoded = {
            "pillow": by_pillow(path),
            "magick": run([CONVERT, path, "-depth", "8", "rgb:-"], path),
            "ffmpeg": run([FFMPEG, "-nostdin", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], path),
        }
        for name, data in decoded.items():
            with open(f"{path}.{name}", "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
