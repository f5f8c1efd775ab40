#!/usr/bin/env bash
# Draws the 16 x 16 tray pictures into resources/images (ImageMagick).
# Run by hand after changing a picture; the results are committed.
set -euo pipefail
cd "$(dirname "$0")/../resources/images"

draw() { # name, then ImageMagick drawing arguments
  local name=$1
  shift
  convert -size 16x16 xc:none "$@" "PNG32:$name"
}

# Base pictures: a disc filling the picture.
disc() { # fill, rim
  shape=(-fill "$1" -stroke "$2" -strokewidth 1 -draw "circle 7.5,7.5 7.5,1")
}
# Chat marks: a small speech bubble in the lower right corner.
bubble() { # fill, rim
  shape=(-fill "$1" -stroke "$2" -strokewidth 1 -draw "roundrectangle 8,8 15,13 1,1" -draw "polygon 9,13 11,13 9,15")
}
# Cache marks: a small tab in the top right corner.
tab() { # fill
  shape=(-fill "$1" -stroke none -draw "rectangle 9,0 15,6")
}

disc '#3cb54a' '#1f7a2b'
draw workStatusActiveAvailable.png "${shape[@]}"
disc '#f0c020' '#b08a10'
draw working_idle.png "${shape[@]}"
disc '#9a9a9a' '#6a6a6a'
draw workStatusPrivateUnavailable.png "${shape[@]}" -fill white -stroke none -draw "rectangle 4,7 11,8"
# A green speech bubble with a white tick on the grey disc.
draw status_online_inactive.png "${shape[@]}" \
  -fill '#3cb54a' -stroke '#1f7a2b' -draw "roundrectangle 3,3 13,10 2,2" -draw "polygon 5,10 8,10 5,13" \
  -fill none -stroke white -strokewidth 1.5 -draw "polyline 5.5,6.5 7.5,8.5 10.5,4.5"
disc '#d8262b' '#8e1418'
draw tray_cache_full.png "${shape[@]}" -fill white -stroke none -draw "rectangle 7,3 8,9" -draw "rectangle 7,11 8,12"

bubble '#d8262b' '#8e1418'
draw tray_broken.png "${shape[@]}" -fill white -stroke none -draw "rectangle 11,9 12,10" -draw "rectangle 11,12 12,12"
bubble white '#404040'
draw chat_dnd.png "${shape[@]}" -fill '#303030' -stroke none -draw "rectangle 10,10 13,11"
draw chat_connecting.png "${shape[@]}"

tab '#1e6b2a'
draw cache_uploading.png "${shape[@]}" -fill white -draw "polygon 12,1 15,5 9,5"
tab '#d8262b'
draw tray_caching_overlay.png "${shape[@]}" -fill white -draw "polygon 9,1 15,1 12,5"
