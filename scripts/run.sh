#!/usr/bin/env bash
# Builds everything and starts the main program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
program=build/product/programs/orvexky
if [ -x "$program" ]; then
  exec "$program" "$@"
fi
echo "Built the libraries; the main program is not part of this build yet."
