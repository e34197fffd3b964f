#!/usr/bin/env bash
# Builds everything and starts the main program; arguments go to the program (files to open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
# Window positions and screen capture need X11: prefer the xcb platform (X11 or XWayland) when a display is there.
if [ -z "${QT_QPA_PLATFORM:-}" ] && [ -n "${DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=xcb
fi
exec build/product/programs/orvexky "$@"
