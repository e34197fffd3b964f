#!/usr/bin/env bash
# Runs the fuzz targets of a libFuzzer build (-DORVEX_FUZZ=ON, clang) over their corpora, each for a fixed
# time: fuzz.sh <build folder> <seconds per target> [target ...] (every target when none is named). New
# inputs go to a working copy of each corpus under <build folder>/fuzz-work/, so the tree's seeds stay as
# they are; a crash or a finding leaves its input in <build folder>/fuzz-findings/<target>/ and makes the
# script fail once every target has run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:?seconds per target}
shift 2
targets=("$@")
if ((${#targets[@]} == 0)); then
  for program in "$build"/fuzz/*_fuzz; do targets+=("$(basename "$program")"); done
fi
failed=()
for target in "${targets[@]}"; do
  work="$build/fuzz-work/$target"
  findings="$build/fuzz-findings/$target"
  mkdir -p "$work" "$findings"
  cp -n fuzz/corpus/"$target"/* fuzz/regressions/"$target"/* "$work"/ 2>/dev/null || true
  echo "== $target: ${seconds} s"
  # An input over 10 s of processor time, or a process over 2.5 GB, is a finding as a crash is.
  if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$findings/" "$work" 2>"$build/fuzz-findings/$target.log"; then
    failed+=("$target")
    grep -E "FINDING|ERROR: |SUMMARY|Test unit written" "$build/fuzz-findings/$target.log" || tail -20 "$build/fuzz-findings/$target.log"
  fi
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz-findings/$target.log" || true
done
if ((${#failed[@]})); then
  echo "Fuzz targets with findings: ${failed[*]} (inputs in $build/fuzz-findings/)"
  exit 1
fi
