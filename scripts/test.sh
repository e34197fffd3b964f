#!/usr/bin/env bash
# Builds everything and runs every test. Arguments go to CMake's configure step (e.g. -DORVEX_LINE_TABLES_ONLY=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build
export QT_QPA_PLATFORM=offscreen
# A test that fails or is ended by its watchdog runs once more; every such first failure is listed at the
# end (and kept in build/Testing/first-failures.txt), so none goes unseen.
log=build/Testing/test-output.txt
mkdir -p build/Testing
status=0
ctest --test-dir build --output-on-failure -j "$(nproc)" --repeat until-pass:2 2>&1 | tee "$log" || status=$?
grep -E '\*\*\*(Failed|Timeout|Exception)|Subprocess aborted|Child aborted' "$log" > build/Testing/first-failures.txt || true
if [ -s build/Testing/first-failures.txt ]; then
  echo "Tests that failed at their first run:"
  cat build/Testing/first-failures.txt
fi
exit "$status"
