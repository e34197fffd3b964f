#!/usr/bin/env bash
# Takes a picture of every menu, dialog and tool window of the program and of its add-ons, for a review
# of how they look, and the README's picture of the program with a photograph, its tool windows and the
# explorer bar. Runs the program under its own X server (Xvfb) with settings of its own.
#   scripts/screenshots.sh [photo]   pictures in build/screenshots/, the README's in docs/orvexky.png
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${ORVEX_BUILD_DIR:-build}
out=$build/screenshots
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# The program, the tour and every add-on of the product folder.
cmake --build "$build" --target ovx_screenshot_tour orvexky ovxtheme ovxdlg lanyard portolan alembic aubade \
  bxback mandrel glimmet ovc tumbril postern glissade bxpic scallop sablet emberly

photo=${1:-}
if [ -z "$photo" ]; then
  photo=$(find /usr/share/backgrounds -type f -iname '*.jpg' 2>/dev/null | sort | head -n 1 || true)
fi
if [ -z "$photo" ]; then
  echo "No photograph given and none under /usr/share/backgrounds (install mate-backgrounds)." >&2
  exit 1
fi

settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
rm -rf "$out"
mkdir -p "$out"
export XDG_CONFIG_HOME=$settings
# A runtime folder of its own, so that a program the user has open is not taken for this one.
mkdir -m 700 "$settings/runtime"
export XDG_RUNTIME_DIR=$settings/runtime
export QT_QPA_PLATFORM=xcb
# A window that neither closes nor comes up modally would keep the tour waiting: it is ended after a while.
timeout 900 xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$build/tools/ovx_screenshot_tour" "$root/$out" "$root/$build/product/programs" "$photo"

# The README's picture: the photograph in a fresh session with the drawing tools, the palette and the
# explorer bar, made small enough to keep in the repository.
rm -rf "$settings"/*
mkdir -m 700 "$settings/runtime"
timeout 300 xvfb-run -a -s '-screen 0 1600x1000x24' \
  "$build/tools/ovx_screenshot_tour" "$root/$out/readme" "$root/$build/product/programs" "$photo" readme
mkdir -p docs
convert "$out"/readme/*-readme.png -resize 1280x -colors 255 -strip PNG8:docs/orvexky.png
echo "Pictures in $out; the README's in docs/orvexky.png ($(du -k docs/orvexky.png | cut -f1) KB)."
echo "Layout faults ($(wc -l < "$out/layout-faults.txt")), listed in $out/layout-faults.txt:"
cat "$out/layout-faults.txt"
