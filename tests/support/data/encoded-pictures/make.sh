#!/usr/bin/env bash
# Writes the pictures of this folder with the encoders Debian ships, so the
# readers of pictures from outside are tested on what real programs write,
# not only on what the tests craft. The pictures are committed: the tests
# need none of these programs. Run it again only to change them:
#
#   apt-get install imagemagick gifsicle giflib-tools netpbm ffmpeg \
#     python3-pil libjpeg-turbo-progs optipng apngasm
#   tests/support/data/encoded-pictures/make.sh
#
# Names: <format>-<encoder>-<what it shows>. Encoders: im (ImageMagick 6),
# gifsicle, giflib (gifbuild), netpbm, ffmpeg, pil (Pillow), cjpeg, optipng,
# apngasm. A name with "edit" is an encoder's output changed by the small
# script next to it, for shapes no encoder writes on its own.
#
# Every picture must read through every reader with the pixels the bare
# decoder makes of the file (tests/shared/tst_encodedpictures.cpp).
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The folder holds what this writes and nothing else.
rm -f "$out"/*.gif "$out"/*.png "$out"/*.bmp "$out"/*.jpg

# Pillow: Debian's python3 has it, a python3 first on PATH may not.
py=
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then
    py=$candidate
    break
  fi
done
[ -n "$py" ] || { echo "no python3 with Pillow (python3-pil)" >&2; exit 1; }

# ImageMagick without the dates it writes into PNGs, so the bytes stay the
# same from run to run.
im() { convert "$@"; }
pngopts=(-define 'png:exclude-chunks=date,time')
# A pixel's colour as RRGGBB.
colour_at() { im "$1" -format "%[hex:u.p{$2,$3}]" info:; }

# Sources. A 40 x 30 piece of ImageMagick's built-in photo (a rose), and
# shapes for animations.
im rose: -crop 40x30+15+8 +repage rose.ppm
im rose.ppm -colors 16 +dither rose16.ppm
im rose.ppm -colors 32 +dither rose32.ppm
im -size 100x80 xc:skyblue +antialias -fill navy -draw 'rectangle 10,10 60,50' \
  -fill orange -draw 'circle 70,40 85,55' "${pngopts[@]}" small.png
im -size 160x120 xc:khaki +antialias -fill darkgreen -draw 'rectangle 20,30 140,90' \
  -fill crimson -draw 'circle 50,60 70,80' "${pngopts[@]}" big.png
# Three frames of a square moving over a still background.
for i in 0 1 2; do
  im -size 48x32 xc:lightyellow +antialias -fill steelblue -draw 'rectangle 2,20 45,29' \
    -fill firebrick -draw "rectangle $((4 + i * 12)),4 $((15 + i * 12)),15" "${pngopts[@]}" "frame$i.png"
  im "frame$i.png" "frame$i.gif"
done
# Shapes on a transparent ground, some half transparent.
im -size 40x30 xc:none +antialias -fill 'rgba(200,30,30,1)' -draw 'circle 14,14 14,3' \
  -fill 'rgba(30,30,200,0.5)' -draw 'rectangle 18,8 37,27' -fill 'rgba(0,160,0,0.25)' \
  -draw 'rectangle 2,22 30,28' "${pngopts[@]}" PNG32:alpha.png

# --- GIF ---------------------------------------------------------------
# Two pictures of different sizes as one animation: ImageMagick makes the
# screen the first one's (100 x 80) and writes the second frame 160 x 120,
# past the screen. It reads as its first frame, whose three colours the
# GIF holds exactly: png-im-shapes.png is that picture.
cp small.png "$out/png-im-shapes.png"
im small.png big.png "$out/gif-im-two-sizes.gif"
# A first frame smaller than the screen, placed at an offset: 30 x 20 at
# (20, 14) on 64 x 48.
im -size 30x20 xc:tomato -set page 64x48+20+14 "$out/gif-im-offset.gif"
# A first frame reaching past the screen: 30 x 20 at (50, 40) on 64 x 48.
im -size 30x20 xc:tomato -set page 64x48+50+40 "$out/gif-im-past-screen.gif"
# Optimised animation: later frames only the rectangle that changed.
im frame0.png frame1.png frame2.png -layers Optimize "$out/gif-im-optimised.gif"
# Transparency from an alpha channel.
im alpha.png "$out/gif-im-alpha.gif"
# gifsicle's optimisation of the same frames: the rectangle that changed,
# and in it the pixels that stay transparent.
gifsicle -O3 --colors 16 --loopcount frame0.gif frame1.gif frame2.gif >"$out/gif-gifsicle-optimised.gif"
# An interlaced frame (rows written in four passes).
im rose32.ppm rose32.gif
gifsicle --interlace rose32.gif >"$out/gif-gifsicle-interlaced.gif"
# Frames that grow: each larger than the one before, the screen the
# largest's.
im -size 16x12 xc:gold g0.gif
im -size 32x24 xc:purple g1.gif
im -size 48x36 xc:seagreen g2.gif
gifsicle --loopcount g0.gif g1.gif g2.gif >"$out/gif-gifsicle-grown.gif"
# No screen colour table: the first frame has a colour table of its own,
# and is interlaced. gifbuild takes a text form of a GIF; the one it dumps
# of a plain rose has its screen table made the frame's.
pnmquant 32 rose.ppm 2>/dev/null | pamtogif 2>/dev/null >plain.gif
gifbuild -d plain.gif | sed -e 's/^screen map$/image map/' -e 's/^image # 1$/image\nimage interlaced/' \
  | awk '/^image map$/ { map = 1 } map { held = held $0 "\n"; if ($0 == "end") { map = 0 } ; next }
         /^image bits/ { printf "%s", held } { print }' >local.txt
gifbuild local.txt >"$out/gif-giflib-local-interlaced.gif"
# gifbuild also writes what it is told before a frame: a comment, a
# graphic control with a transparent colour, and a plain text extension
# (which a graphic control before it would be meant for); then two graphic
# controls, the first with a transparent colour and the second without.
gifbuild_picture() {
  cat <<EOF
screen width 8
screen height 4
screen colors 4
screen background 0
pixel aspect byte 0
$1
$2
image
image left 0
image top 0
image bits 8 by 4
abcdabcd
ddccbbaa
abababab
cdcdcdcd
EOF
}
four_colours='screen map
	rgb 255 0 0 is a
	rgb 0 255 0 is b
	rgb 0 0 255 is c
	rgb 255 255 255 is d
end'
gifbuild_picture "$four_colours" 'comment
made by gifbuild
end
graphics control
	transparent index 2
end
plaintext
\001\000\001\000\010\000\004\000\004\010\003\000
Hi
end' | gifbuild >"$out/gif-giflib-extensions.gif"
gifbuild_picture "$four_colours" 'graphics control
	transparent index 1
end
graphics control
	delay 10
end' | gifbuild >"$out/gif-giflib-two-controls.gif"
# Animations from Pillow: each frame's own palette as a local colour table.
"$py" - "$out/gif-pil-local-palettes.gif" <<'EOF'
import sys
from PIL import Image, ImageDraw
frames = []
for i, (ground, mark) in enumerate([((250, 240, 200), (200, 20, 20)), ((20, 40, 90), (240, 200, 0)),
                                    ((10, 120, 60), (255, 255, 255))]):
    frame = Image.new("RGB", (36, 24), ground)
    ImageDraw.Draw(frame).ellipse((4 + 8 * i, 4, 18 + 8 * i, 18), fill=mark)
    frames.append(frame.convert("P", palette=Image.ADAPTIVE, colors=4 + 4 * i))
frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], duration=100, loop=0, optimize=False)
EOF
# ffmpeg's animation: a palette for the whole, later frames cut to what
# changed, pixels that stay transparent.
ffmpeg -v error -y -f lavfi -i testsrc=size=40x30:rate=5 -frames:v 3 -flags +bitexact \
  "$out/gif-ffmpeg-testsrc.gif"
# Code sizes 2 to 8: random pixels of 4, 8, ... 256 greys, so each code
# size comes with a full colour table (and two colours, code size 2 with a
# table of 2).
seed=1
for colours in 2 4 8 16 32 64 128 256; do
  bits=0
  while [ $((1 << bits)) -lt $colours ]; do bits=$((bits + 1)); done
  size=$((bits < 2 ? 2 : bits))
  name=gif-netpbm-codesize-$size.gif
  [ $colours -eq 2 ] && name=gif-netpbm-two-colours.gif
  pgmnoise -maxval=$((colours - 1)) -randomseed=$seed 24 24 2>/dev/null | pamtogif 2>/dev/null >"$out/$name"
  seed=$((seed + 1))
done
# The code table fills (4096 entries): with a clear code where it does,
# and without one (the decoder then adds no entries and codes stay 12
# bits).
pgmnoise -maxval=15 -randomseed=20 100 100 2>/dev/null >noise16.pgm
pamtogif noise16.pgm 2>/dev/null >"$out/gif-netpbm-table-full.gif"
pamtogif -noclear noise16.pgm 2>/dev/null >"$out/gif-netpbm-table-full-noclear.gif"
# A clear code every few codes, so no code stands for more than a pixel.
pamtogif -nolzw rose16.ppm 2>/dev/null >"$out/gif-netpbm-nolzw.gif"
# A transparent colour in the middle of the colour table.
pamtogif -transparent="#$(colour_at rose16.ppm 20 15)" rose16.ppm 2>/dev/null >"$out/gif-netpbm-transparent.gif"

# Shapes no encoder writes on its own, made from one's output.
# The frame's codes stand for a row more than the frame holds: the frame
# and the screen are made a row shorter (40 x 29) than the codes draw; the
# frame plain and interlaced (whose passes then fall on other rows).
cat >shorter.py <<'EOF'
import struct, sys
gif = bytearray(open(sys.argv[1], "rb").read())
width, height = struct.unpack_from("<HH", gif, 6)
struct.pack_into("<H", gif, 8, height - 1)
# The first image descriptor after the screen's colour table.
at = 13 + (3 << ((gif[10] & 7) + 1) if gif[10] & 0x80 else 0)
while gif[at] == 0x21:
    at += 2
    while gif[at]:
        at += gif[at] + 1
    at += 1
assert gif[at] == 0x2c
struct.pack_into("<H", gif, at + 7, height - 1)
open(sys.argv[2], "wb").write(gif)
EOF
"$py" shorter.py rose32.gif "$out/gif-edit-more-codes.gif"
"$py" shorter.py "$out/gif-gifsicle-interlaced.gif" "$out/gif-edit-more-codes-interlaced.gif"
# Neither a screen nor a frame colour table (gifbuild writes none without
# one): the screen's table taken out of gifbuild's picture.
gifbuild_picture "$four_colours" '' | gifbuild | "$py" -c '
import sys
gif = bytearray(sys.stdin.buffer.read())
gif[10] &= 0x7f
sys.stdout.buffer.write(gif[:13] + gif[13 + 12:])' >"$out/gif-edit-no-colour-table.gif"
# The end code removed from a frame's codes: the codes are read up to the
# end code, the bits from there on dropped and the data written again in
# sub-blocks. One picture of a single frame, one an animation whose last
# frame lacks it.
cat >dropend.py <<'EOF'
import sys

def blocks(gif, at):
    """The sub-blocks from at: their data and where they end."""
    data = bytearray()
    while gif[at]:
        data += gif[at + 1:at + 1 + gif[at]]
        at += gif[at] + 1
    return data, at + 1

def frames(gif):
    """Where each frame's code size byte stands."""
    at = 13 + (3 << ((gif[10] & 7) + 1) if gif[10] & 0x80 else 0)
    while gif[at] != 0x3b:
        if gif[at] == 0x21:
            at = blocks(gif, at + 2)[1]
            continue
        flags = gif[at + 9]
        at += 10 + (3 << ((flags & 7) + 1) if flags & 0x80 else 0)
        yield at
        at = blocks(gif, at + 1)[1]

def without_end(data, code_size):
    """The codes up to their end code, the last byte padded with zeros."""
    clear, end = 1 << code_size, (1 << code_size) + 1
    width, next_code, bit = code_size + 1, end + 1, 0
    first = True
    while True:
        code = 0
        for i in range(width):
            at = bit + i
            code |= ((data[at // 8] >> (at % 8)) & 1) << i
        if code == end:
            break
        bit += width
        if code == clear:
            width, next_code, first = code_size + 1, end + 1, True
            continue
        if first:
            first = False
            continue
        if next_code < 4096:
            next_code += 1
            if next_code == 1 << width and width < 12:
                width += 1
    kept = bytearray(data[:(bit + 7) // 8])
    if bit % 8:
        kept[-1] &= (1 << (bit % 8)) - 1
    # Padding that holds a whole code would give the decoder one more.
    assert bit % 8 == 0 or 8 - bit % 8 < width, "pick another picture"
    return kept

gif = bytearray(open(sys.argv[1], "rb").read())
at = list(frames(gif))[-1]
data, end = blocks(gif, at + 1)
codes = without_end(data, gif[at])
written = bytearray()
for i in range(0, len(codes), 255):
    piece = codes[i:i + 255]
    written += bytes([len(piece)]) + piece
open(sys.argv[2], "wb").write(gif[:at + 1] + written + b"\0" + gif[end:])
EOF
"$py" dropend.py rose32.gif "$out/gif-edit-no-end-code.gif"
gifsicle -O3 --loopcount frame0.gif frame1.gif frame2.gif >anim.gif
"$py" dropend.py anim.gif "$out/gif-edit-last-frame-no-end-code.gif"

# --- PNG ---------------------------------------------------------------
# Palette with transparency (tRNS): optipng makes a picture of few colours,
# some half transparent, a palette of them with an alpha each.
cp alpha.png opt.png
optipng -quiet -clobber -o2 -out "$out/png-optipng-palette-trns.png" opt.png
# Pillow's palette with transparency for some entries.
"$py" - "$out/png-pil-palette-trns.png" <<'EOF'
import sys
from PIL import Image
picture = Image.open("rose.ppm").convert("P", palette=Image.ADAPTIVE, colors=12)
picture.save(sys.argv[1], transparency=bytes([0, 64, 128, 255, 255, 32]))
EOF
# Palettes of 4 and 16 colours, 2 and 4 bits a pixel; grey of 1, 2, 4 and
# 16 bits a pixel (a ramp whose values need all 16).
pnmquant 4 rose.ppm 2>/dev/null | pnmtopng >"$out/png-netpbm-palette-2bit.png"
pnmtopng rose16.ppm >"$out/png-netpbm-palette-4bit.png"
ppmtopgm rose.ppm | pgmtopbm -threshold | pnmtopng >"$out/png-netpbm-grey-1bit.png"
ppmtopgm rose.ppm | pnmdepth 3 | pnmtopng >"$out/png-netpbm-grey-2bit.png"
ppmtopgm rose.ppm | pnmdepth 15 | pnmtopng >"$out/png-netpbm-grey-4bit.png"
pgmramp -diagonal -maxval=65535 40 30 | pnmtopng >"$out/png-netpbm-grey-16bit.png"
pgmramp -diagonal -maxval=65535 40 30 | pnmtopng -transparent=black >"$out/png-netpbm-grey-16bit-trns.png"
# Transparency of one grey, of one colour (tRNS without a palette).
ppmtopgm rose.ppm | pnmtopng -transparent=gray50 >"$out/png-netpbm-grey-trns.png"
pnmtopng -transparent="#$(colour_at rose.ppm 20 15)" rose.ppm >"$out/png-netpbm-rgb-trns.png"
# 16 bits a channel: colour, colour with alpha, grey with alpha, darkened
# a little so the low bytes are not the high ones again.
im rose.ppm -evaluate multiply 0.93 -depth 16 "${pngopts[@]}" PNG48:"$out/png-im-rgb-16bit.png"
im alpha.png -evaluate multiply 0.93 -depth 16 "${pngopts[@]}" PNG64:"$out/png-im-rgba-16bit.png"
im alpha.png -colorspace gray -evaluate multiply 0.93 -depth 16 -define png:color-type=4 -define png:bit-depth=16 "${pngopts[@]}" \
  "$out/png-im-grey-alpha-16bit.png"
# Grey with alpha, 8 bits each.
"$py" - "$out/png-pil-grey-alpha.png" <<'EOF'
import sys
from PIL import Image
Image.open("alpha.png").convert("LA").save(sys.argv[1])
EOF
# Interlaced (Adam7): colour with alpha from ImageMagick, a palette from
# optipng.
im alpha.png -interlace PNG "${pngopts[@]}" PNG32:"$out/png-im-interlaced.png"
pnmtopng rose16.ppm >pal.png
optipng -quiet -clobber -i1 -out "$out/png-optipng-interlaced.png" pal.png
# Pixel data in many small chunks: Pillow writes a chunk for each block of
# its encoder's output, here a few rows each.
"$py" - "$out/png-pil-many-chunks.png" <<'EOF'
import sys
from PIL import Image, ImageFile
ImageFile.MAXBLOCK = 1
Image.open("rose.ppm").save(sys.argv[1], compress_level=0)
EOF
# A colour profile (iCCP), which the decoder gets without.
cat >iccprofile.py <<'EOF'
from PIL import ImageCms

def fixed_profile():
    """An sRGB profile from littlecms, its date fixed and its id left out
    (zero: not computed), so the bytes stay the same from run to run."""
    profile = bytearray(ImageCms.ImageCmsProfile(ImageCms.createProfile("sRGB")).tobytes())
    profile[24:36] = bytes([0x07, 0xe9, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0])
    profile[84:100] = bytes(16)
    return bytes(profile)
EOF
"$py" - "$out/png-pil-icc.png" <<'EOF'
import sys
from PIL import Image
from iccprofile import fixed_profile
profile = fixed_profile()
Image.open("rose.ppm").save(sys.argv[1], icc_profile=profile)
EOF
# Text, gamma, chromaticities and background, as ImageMagick writes them
# by default, and a comment.
im rose.ppm -set comment 'A rose, cut' "${pngopts[@]}" "$out/png-im-text.png"
# Animated PNG: its first frame is the picture the decoder shows; and one
# whose picture is not a frame of the animation (-f: the first is skipped).
apngasm "$out/png-apngasm.png" frame0.png frame1.png frame2.png 1 5 >/dev/null
apngasm "$out/png-apngasm-hidden-default.png" frame0.png frame1.png frame2.png 1 5 -f >/dev/null
ffmpeg -v error -y -f lavfi -i testsrc=size=40x30:rate=5 -frames:v 3 -plays 0 -flags +bitexact -f apng \
  "$out/png-ffmpeg-apng.png"

# --- BMP ---------------------------------------------------------------
# Depths 1, 4 and 8 with palettes.
ppmtopgm rose.ppm | pgmtopbm -threshold | ppmtobmp 2>/dev/null >"$out/bmp-netpbm-1bit.bmp"
ppmtobmp -bpp 4 rose16.ppm 2>/dev/null >"$out/bmp-netpbm-4bit.bmp"
# The OS/2 header (12 bytes), its palette of three-byte entries.
ppmtobmp -os2 -bpp 4 rose16.ppm 2>/dev/null >"$out/bmp-netpbm-os2-4bit.bmp"
"$py" - "$out/bmp-pil-8bit.bmp" <<'EOF'
import sys
from PIL import Image
Image.open("rose.ppm").convert("P", palette=Image.ADAPTIVE, colors=200).save(sys.argv[1])
EOF
# ffmpeg's 8 bits: a palette of 3-3-2 bits of red, green and blue.
ffmpeg -v error -y -i rose.ppm -pix_fmt rgb8 -flags +bitexact "$out/bmp-ffmpeg-rgb8.bmp"
# 16 bits: 5-5-5 as it is, 5-6-5 and 4-4-4 given by bit masks, 4-4-4-4
# with alpha.
ffmpeg -v error -y -i rose.ppm -pix_fmt rgb555le -flags +bitexact "$out/bmp-ffmpeg-rgb555.bmp"
ffmpeg -v error -y -i rose.ppm -pix_fmt rgb444le -flags +bitexact "$out/bmp-ffmpeg-rgb444.bmp"
im rose.ppm -define bmp:subtype=RGB565 "$out/bmp-im-rgb565.bmp"
im alpha.png -define bmp:subtype=ARGB4444 "$out/bmp-im-argb4444.bmp"
# 24 bits: the Windows 3 header, the OS/2 one (12 bytes), the latest
# (version 5).
im rose.ppm BMP3:"$out/bmp-im-24bit.bmp"
im rose.ppm BMP2:"$out/bmp-im-os2.bmp"
im rose.ppm -define bmp:format=bmp4 "$out/bmp-im-v5.bmp"
# 32 bits: with an alpha mask (ImageMagick), without one (Pillow, ffmpeg).
im alpha.png "$out/bmp-im-32bit-alpha.bmp"
"$py" - "$out/bmp-pil-32bit.bmp" <<'EOF'
import sys
from PIL import Image
Image.open("alpha.png").save(sys.argv[1])
EOF
ffmpeg -v error -y -i alpha.png -pix_fmt bgra -flags +bitexact "$out/bmp-ffmpeg-bgra.bmp"
# Run-length coded, 8 bits.
im rose.ppm -colors 40 -compress RLE BMP3:"$out/bmp-im-rle8.bmp"
# Rows from the top down, as a negative height says: no encoder here
# writes them so; netpbm's 24-bit and 8-bit pictures with their rows turned
# round and the height's sign with them.
ppmtobmp rose.ppm 2>/dev/null >bottomup24.bmp
ppmtobmp -bpp 8 rose32.ppm 2>/dev/null >bottomup8.bmp
cat >topdown.py <<'EOF'
import struct, sys
bmp = bytearray(open(sys.argv[1], "rb").read())
offset, = struct.unpack_from("<I", bmp, 10)
width, height, _, bits = struct.unpack_from("<iiHH", bmp, 18)
stride = (width * bits + 31) // 32 * 4
rows = [bmp[offset + i * stride:offset + (i + 1) * stride] for i in range(height)]
struct.pack_into("<i", bmp, 22, -height)
open(sys.argv[2], "wb").write(bmp[:offset] + b"".join(reversed(rows)) + bmp[offset + height * stride:])
EOF
"$py" topdown.py bottomup24.bmp "$out/bmp-edit-top-down-24bit.bmp"
"$py" topdown.py bottomup8.bmp "$out/bmp-edit-top-down-8bit.bmp"

# --- JPEG --------------------------------------------------------------
cjpeg -quality 85 rose.ppm >"$out/jpeg-cjpeg-baseline.jpg"
cjpeg -quality 85 -progressive rose.ppm >"$out/jpeg-cjpeg-progressive.jpg"
# Restart markers after every block row, and after every block.
cjpeg -quality 85 -restart 1 rose.ppm >"$out/jpeg-cjpeg-restart-rows.jpg"
cjpeg -quality 85 -restart 1B rose.ppm >"$out/jpeg-cjpeg-restart-blocks.jpg"
cjpeg -quality 85 -progressive -restart 1 rose.ppm >"$out/jpeg-cjpeg-progressive-restart.jpg"
# Sequential, but a scan for each component.
printf '0;\n1;\n2;\n' >sequential.txt
cjpeg -quality 85 -scans sequential.txt rose.ppm >"$out/jpeg-cjpeg-sequential-scans.jpg"
cjpeg -quality 85 -grayscale rose.ppm >"$out/jpeg-cjpeg-grey.jpg"
# Sampling: colour as finely as brightness (4:4:4), a quarter across (4:1:1).
cjpeg -quality 85 -sample 1x1 rose.ppm >"$out/jpeg-cjpeg-444.jpg"
cjpeg -quality 85 -sample 4x1 rose.ppm >"$out/jpeg-cjpeg-411.jpg"
cjpeg -quality 85 -arithmetic rose.ppm >"$out/jpeg-cjpeg-arithmetic.jpg"
# CMYK (an Adobe marker, inverted ink), plain and progressive.
im rose.ppm -colorspace CMYK -quality 85 "$out/jpeg-im-cmyk.jpg"
im rose.ppm -colorspace CMYK -quality 85 -interlace JPEG "$out/jpeg-im-cmyk-progressive.jpg"
# ffmpeg's: 4:2:0, its own quantisation.
ffmpeg -v error -y -i rose.ppm -pix_fmt yuvj420p -q:v 3 -flags +bitexact "$out/jpeg-ffmpeg-420.jpg"
# Pillow's, optimised tables and a colour profile (APP2).
"$py" - "$out/jpeg-pil-icc-optimised.jpg" <<'EOF'
import sys
from PIL import Image
from iccprofile import fixed_profile
profile = fixed_profile()
Image.open("rose.ppm").save(sys.argv[1], quality=85, optimize=True, progressive=True, icc_profile=profile)
EOF
# A camera's: Exif data (APP1) saying the picture is to be turned a
# quarter, which the decoder does not do unless asked, and a comment.
"$py" - "$out/jpeg-pil-exif.jpg" <<'EOF'
import sys
from PIL import Image
exif = Image.Exif()
exif[0x0112] = 6
exif[0x010f] = "Camera"
Image.open("rose.ppm").save(sys.argv[1], quality=85, exif=exif.tobytes(), comment=b"A rose")
EOF

ls -l "$out"
