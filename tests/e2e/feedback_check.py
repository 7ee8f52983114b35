#!/usr/bin/python3
"""Pixel checks of the selection feedback tests (feedback_lib.sh), on screenshots made by xwd and
pictures pasted by xclip. Rectangles are "X Y W H"; skipped boxes too. Exit 0 when the check
holds, else a message saying where it fails.

  clock_box SHOT...                  the box around every pixel that differs among the shots
  outline X Y W H BEFORE DURING SKIP the 1-pixel outline of the rectangle (its corners aside: two
                                     edges meet there) is inverted in DURING, outside SKIP
  frame X Y W H BEFORE DURING SKIP   the 4-pixel band inside the rectangle is inverted in DURING and
                                     nothing else changed, outside SKIP
  uninverted X Y W H PICTURE DURING  the picture of the rectangle holds none of DURING's outline:
                                     every outline pixel of DURING is the inverse of the picture's
  same X Y W H PICTURE SHOT SKIP...  the picture equals that part of the shot outside the boxes
                                     (PICTURE a screenshot too: the same part of both)
"""
import sys
from PIL import Image, ImageChops

def load(path):
    return Image.open(path).convert("RGB")

def invert(p):
    return tuple(255 - c for c in p)

def box_of(args):
    x, y, w, h = map(int, args)
    return x, y, x + w, y + h

def inside(p, box):
    return box is not None and box[0] <= p[0] < box[2] and box[1] <= p[1] < box[3]

def outline(box):
    l, t, r, b = box
    return [(x, t) for x in range(l + 1, r - 1)] + [(x, b - 1) for x in range(l + 1, r - 1)] + \
           [(l, y) for y in range(t + 1, b - 1)] + [(r - 1, y) for y in range(t + 1, b - 1)]

def band(box, width):
    l, t, r, b = box
    return [(x, y) for y in range(t, b) for x in range(l, r)
            if x < l + width or x >= r - width or y < t + width or y >= b - width]

def clock_box(paths):
    shots = [load(p) for p in paths]
    union = None
    for other in shots[1:]:
        box = ImageChops.difference(shots[0], other).getbbox()
        if box:
            union = box if union is None else (min(union[0], box[0]), min(union[1], box[1]),
                                               max(union[2], box[2]), max(union[3], box[3]))
    if union is None:
        sys.exit("nothing changed among the shots: is the clock running?")
    l, t, r, b = union
    print(l - 2, t - 2, r - l + 4, b - t + 4)

def inverted_at(points, before, during, skip):
    wrong = [p for p in points if not inside(p, skip) and during.getpixel(p) != invert(before.getpixel(p))]
    if wrong:
        sys.exit(f"{len(wrong)} of {len(points)} pixels not inverted, first at {wrong[0]}")

def main():
    what, args = sys.argv[1], sys.argv[2:]
    if what == "clock_box":
        clock_box(args)
    elif what in ("outline", "frame"):
        box = box_of(args[0:4])
        before, during = load(args[4]), load(args[5])
        skip = box_of(args[6:10])
        points = outline(box) if what == "outline" else band(box, 4)
        inverted_at(points, before, during, skip)
        if what == "frame":
            # Outside the band and the skipped box nothing changed.
            from PIL import ImageDraw
            mask = Image.new("L", before.size, 255)
            draw = ImageDraw.Draw(mask)
            draw.rectangle((box[0], box[1], box[2] - 1, box[3] - 1), fill=0)
            draw.rectangle((box[0] + 4, box[1] + 4, box[2] - 5, box[3] - 5), fill=255)
            if skip:
                draw.rectangle((skip[0], skip[1], skip[2] - 1, skip[3] - 1), fill=0)
            diff = ImageChops.difference(before, during).convert("L").point(lambda v: 255 if v else 0)
            changed = ImageChops.multiply(diff, mask).getbbox()
            if changed:
                sys.exit(f"pixels outside the frame changed inside {changed}")
    elif what == "uninverted":
        box = box_of(args[0:4])
        picture, during = load(args[4]), load(args[5])
        if picture.size != (box[2] - box[0], box[3] - box[1]):
            sys.exit(f"the picture is {picture.size}, not {box[2] - box[0]}x{box[3] - box[1]}")
        moved = picture.copy()
        placed = Image.new("RGB", during.size)
        placed.paste(moved, box[:2])
        inverted_at(outline(box), placed, during, None)
    elif what == "same":
        box = box_of(args[0:4])
        picture, shot = load(args[4]), load(args[5])
        want = shot.crop(box)
        if picture.size == shot.size:  # two screenshots: the same part of both
            picture = picture.crop(box)
        if picture.size != want.size:
            sys.exit(f"the picture is {picture.size}, not {want.size}")
        rest = args[6:]
        for i in range(0, len(rest), 4):
            l, t, r, b = box_of(rest[i:i + 4])
            hole = (l - box[0], t - box[1], r - box[0], b - box[1])
            picture.paste(want.crop(hole), hole[:2])
        diff = ImageChops.difference(picture, want).getbbox()
        if diff:
            sys.exit(f"differs inside {diff} (picture coordinates)")
    else:
        sys.exit(f"unknown check {what}")

main()
