#!/usr/bin/env bash
# Times MakeDibFormat + SaveDIB (bench/save_once.cpp, built as save_once) against ImageMagick's
# convert writing the same format without dithering, each as a whole process reading the same
# 1920x1080 24-bit BMP, in one hyperfine run per format: a text-heavy screen of 16 colours and a
# photo-like picture. Prints the times, the speed-up and the file sizes, and checks the size
# rules: our RLE8 no larger than ImageMagick's; our RLE4 smaller than our RLE8 when the picture
# has at most 16 colours. A plain read and write of the input file is timed first, as the floor.
#
#   bench_save.sh [SAVE_ONCE]     (default: build/save_once under the source root)
set -u
here=$(cd "$(dirname "$0")" && pwd)
save_once=${1:-$here/../build/save_once}
for tool in hyperfine /usr/bin/convert /usr/bin/python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench_save.sh: $tool is not installed" >&2; exit 2; }
done
[ -x "$save_once" ] || { echo "bench_save.sh: no save_once at $save_once (build the save_once target)" >&2; exit 2; }

# In memory when possible: the conversion is measured, not the disk (SaveDIB flushes its file
# to the disk before renaming it into place, which convert does not).
work=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PYEOF'
import random, sys
from PIL import Image, ImageDraw, ImageFont
work = sys.argv[1]
W, H = 1920, 1080
random.seed(7)
# A desktop of windows full of text, drawn without anti-aliasing: 16 colours at most.
palette = [(255,255,255),(0,0,0),(192,192,192),(128,128,128),(0,0,128),(0,128,128),(128,0,0),(0,128,0),
           (255,255,0),(0,0,255),(255,0,0),(0,255,0),(128,128,0),(128,0,128),(0,255,255),(255,0,255)]
im = Image.new("RGB", (W, H), (0, 128, 128))
d = ImageDraw.Draw(im)
d.fontmode = "1"
try:
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", 13)
except OSError:
    font = ImageFont.load_default()
words = "the quick brown fox jumps over a lazy dog while pictavo saves bitmaps of screens".split()
for n in range(6):
    x0, y0 = 20 + n * 300, 20 + (n % 3) * 330
    d.rectangle((x0, y0, x0 + 640, y0 + 420), fill=palette[0], outline=palette[1])
    d.rectangle((x0 + 1, y0 + 1, x0 + 639, y0 + 20), fill=palette[4])
    d.text((x0 + 8, y0 + 4), "Window %d" % n, fill=palette[0], font=font)
    for line in range(24):
        text = " ".join(random.choice(words) for _ in range(10))
        d.text((x0 + 8, y0 + 28 + line * 16), text, fill=palette[1 + line % 8 if line % 5 == 0 else 1], font=font)
im.save(f"{work}/text.bmp")
# A photo-like picture: smooth gradients with noise, every pixel its own colour nearly.
ph = Image.new("RGB", (W, H))
px = ph.load()
for y in range(H):
    for x in range(W):
        r = (x * 255 // W + random.randint(-12, 12)) % 256
        g = (y * 255 // H + random.randint(-12, 12)) % 256
        b = ((x + y) * 255 // (W + H) + random.randint(-12, 12)) % 256
        px[x, y] = (r, g, b)
ph.save(f"{work}/photo.bmp")
print("text colours:", len(im.getcolors(1 << 24)))
PYEOF

# name  our arguments  ImageMagick's options
formats=(
  "1-bit:1 rgb:+dither -monochrome -compress None"
  "4-bit:4 rgb:+dither -colors 16 -compress None"
  "4-bit-RLE4:4 rle4:+dither -colors 16 -compress RLE"
  "8-bit:8 rgb:+dither -colors 256 -compress None"
  "8-bit-RLE8:8 rle8:+dither -colors 256 -compress RLE"
  "24-bit:24 rgb:-type TrueColor -compress None"
)
# The floor: a process that only reads the 24-bit input into its memory and writes it out again
# (dd, one read and one write, flushed to the disk as a save is), as many bytes as a 24-bit save reads and writes. No save can
# come in under it; a 5x lead over convert is out of reach wherever convert takes less than five
# times this.
floor_ms=$(hyperfine -N -w 2 -r 10 --export-json "$work/floor.json" \
    "dd if=$work/photo.bmp of=$work/copy.bmp bs=64M conv=fsync status=none" >/dev/null 2>&1 &&
  /usr/bin/python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"][0]; print(r["mean"]*1000, (r["user"]+r["system"])*1000)' "$work/floor.json")
read -r floor_wall floor_cpu <<<"${floor_ms:-0 0}"
printf 'floor: reading and writing the 24-bit input (dd) takes %.1f ms (CPU %.1f ms)\n' "$floor_wall" "$floor_cpu"

status=0
# Wall-clock times, and the CPU time (user + system) beside them: on a shared machine the latter
# shows what each process itself costs.
printf '%-8s %-12s %10s %10s %8s %9s %9s %8s %12s %12s\n' picture format ours_ms magick_ms speedup ours_cpu magick_cpu cpu_x \
  our_bytes magick_bytes
for picture in text photo; do
  for entry in "${formats[@]}"; do
    IFS=: read -r name ours theirs <<<"$entry"
    in="$work/$picture.bmp" a="$work/ours-$picture-$name.bmp" b="$work/magick-$picture-$name.bmp"
    hyperfine -N -w 1 -r 5 --export-json "$work/t.json" \
      "$save_once $in $ours $a" "/usr/bin/convert $in $theirs BMP3:$b" >/dev/null 2>&1 \
      || { echo "bench_save.sh: a run failed ($picture $name)" >&2; status=1; continue; }
    read -r t_ours t_theirs c_ours c_theirs < <(/usr/bin/python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]; print(r[0]["mean"]*1000, r[1]["mean"]*1000, (r[0]["user"]+r[0]["system"])*1000, (r[1]["user"]+r[1]["system"])*1000)' "$work/t.json")
    printf '%-8s %-12s %10.1f %10.1f %7.1fx %9.1f %9.1f %7.1fx %12d %12d\n' "$picture" "$name" "$t_ours" "$t_theirs" \
      "$(echo "$t_theirs / $t_ours" | bc -l)" "$c_ours" "$c_theirs" "$(echo "$c_theirs / $c_ours" | bc -l)" \
      "$(stat -c %s "$a")" "$(stat -c %s "$b")"
    cp "$a" "$work/keep-$picture-$name.bmp"
  done
  rle8=$(stat -c %s "$work/keep-$picture-8-bit-RLE8.bmp")
  magick_rle8=$(stat -c %s "$work/magick-$picture-8-bit-RLE8.bmp")
  [ "$rle8" -le "$magick_rle8" ] || { echo "FAIL: $picture: our RLE8 ($rle8) is larger than ImageMagick's ($magick_rle8)"; status=1; }
  if [ "$picture" = text ]; then
    rle4=$(stat -c %s "$work/keep-$picture-4-bit-RLE4.bmp")
    [ "$rle4" -lt "$rle8" ] || { echo "FAIL: $picture: our RLE4 ($rle4) is not smaller than our RLE8 ($rle8)"; status=1; }
  fi
done
# Quality of the photo's palette formats: PSNR against the picture, ours and ImageMagick's
# reduction to as many colours without dithering (`+dither -colors N`), which ours must reach.
printf '%-8s %-8s %10s %10s\n' picture bits ours_dB magick_dB
for bits in 1 4 8; do
  /usr/bin/convert "$work/photo.bmp" +dither -colors $((1 << bits)) -type TrueColor BMP3:"$work/magick-q$bits.bmp"
  read -r ours theirs < <(/usr/bin/python3 - "$work/photo.bmp" "$work/keep-photo-$bits-bit.bmp" "$work/magick-q$bits.bmp" <<'PYEOF'
import math, sys
from PIL import Image, ImageChops, ImageStat
original = Image.open(sys.argv[1]).convert("RGB")
def psnr(path):
    stat = ImageStat.Stat(ImageChops.difference(original, Image.open(path).convert("RGB")))
    mse = sum(stat.sum2) / (3 * original.size[0] * original.size[1])
    return 10 * math.log10(255 * 255 / mse) if mse else float("inf")
print(f"{psnr(sys.argv[2]):.2f} {psnr(sys.argv[3]):.2f}")
PYEOF
  )
  printf '%-8s %-8s %10s %10s\n' photo "$bits" "$ours" "$theirs"
  /usr/bin/python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) >= float(sys.argv[2]) else 1)' "$ours" "$theirs" ||
    { echo "FAIL: photo at $bits bits: our PSNR ($ours dB) is below ImageMagick's ($theirs dB)"; status=1; }
done
exit $status
