#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan/UBSan) and runs each for
# the given number of seconds, starting from its seed inputs when there are any,
# as many at a time as there are processors (each run is single-threaded).
# A run that grows past 2 GB, or asks for one block of more than 1 GB, is a
# fault: no input may make a parser spend what its bytes do not justify.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Runs one target; its report is printed whole when it ends, so that
# reports of runs side by side never interleave.
run_one() {
  local target=$1 seconds=$2
  local name corpus seeds
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds=tests/fuzz-seeds/$name
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  local status=0
  if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
      "$corpus" 2>"$corpus.log"; then
    status=1
  fi
  {
    echo "--- $name: ${seconds}s"
    if [ $status -ne 0 ]; then
      tail -n 60 "$corpus.log"
    else
      grep -E "^(stat::number_of_executed_units|Done)" "$corpus.log" || true
    fi
  }
  rm -rf "$corpus" "$corpus.log"
  return $status
}
export -f run_one

find build-fuzz/fuzz -maxdepth 1 -type f -executable | sort |
  xargs -r -P "$(nproc)" -I{} bash -c 'run_one "$1" "$2"' _ {} "$seconds"
