#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each one: ./scripts/fuzz.sh [seconds per target]
# New findings land in build/fuzz/findings/<target>; copy one into fuzz/corpus/<target> to keep it
# as a regression test once the fault is mended.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
source "$top/scripts/deps.sh"
kestrune_need_packages cmake make clang libclang-rt-14-dev googletest
san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake -S "$top" -B "$top/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_COMPILER=clang -DKESTRUNE_SANITIZE=OFF -DKESTRUNE_FUZZ=ON \
      -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
for src in "$top"/fuzz/*_fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  corpus="$top/fuzz/corpus/${name%_fuzz}"
  cmake --build "$top/build/fuzz" --target "$name" -j "$(nproc)" >/dev/null
  work="$top/build/fuzz/work/$name" findings="$top/build/fuzz/findings/$name"
  mkdir -p "$work" "$findings"
  echo "== $name: $seconds s"
  "$top/build/fuzz/$name" -max_total_time="$seconds" -max_len=4096 -artifact_prefix="$findings/" \
      -print_final_stats=1 "$work" "$corpus" 2>&1 | grep -E '^stat::number_of_executed_units|^stat::peak_rss|^==|Done|crash|ERROR' || true
done
