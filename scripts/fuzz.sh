#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs them side by side, then prints per target the
# executions, the time, the corpus size and the faults found:
#   ./scripts/fuzz.sh [--seconds S | --runs N] [--jobs J] [target ...]
# A target is the name of a folder under fuzz/corpus (ini, lines, copy, buttons, lang, zip, backup); no name runs all.
# --seconds gives each target S seconds (60 by default), --runs stops each after N executions;
# --jobs J runs J worker processes per target (libFuzzer's fork mode).
# New findings land in build/fuzz/findings/<target>; copy one into fuzz/corpus/<target> to keep it
# as a regression test once the fault is mended. Logs are in build/fuzz/logs.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
seconds=60 runs="" jobs=1 targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    [0-9]*) seconds="$1"; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$top"/fuzz/*_fuzz.cpp; do n="$(basename "$src" .cpp)"; targets+=("${n%_fuzz}"); done
fi
for t in "${targets[@]}"; do
  [ -f "$top/fuzz/${t}_fuzz.cpp" ] || { echo "no fuzz target $t (fuzz/${t}_fuzz.cpp)" >&2; exit 2; }
done

export TMPDIR="$top/build/tmp"
mkdir -p "$TMPDIR"
source "$top/scripts/deps.sh"
kestrune_need_packages cmake make clang libclang-rt-14-dev googletest
san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
# One build at a time in the tree; each run works on its own copy of the program, so that a later
# build does not change a target under a run (fork mode starts its workers from that file).
exec 9>"$top/build/fuzz.lock"
flock 9
cmake -S "$top" -B "$top/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_C_COMPILER=clang -DKESTRUNE_SANITIZE=OFF -DKESTRUNE_FUZZ=ON \
      -DCMAKE_CXX_FLAGS="$san" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
names=()
for t in "${targets[@]}"; do names+=("${t}_fuzz"); done
cmake --build "$top/build/fuzz" --target "${names[@]}" -j 8 >/dev/null
bin="$top/build/fuzz/bin/$$"
mkdir -p "$bin"
for n in "${names[@]}"; do cp "$top/build/fuzz/$n" "$bin/"; done
flock -u 9

# Inputs up to this size; a language file is larger than the other inputs.
max_len() { case "$1" in lang) echo 16384 ;; *) echo 4096 ;; esac; }

logs="$top/build/fuzz/logs"
mkdir -p "$logs"
declare -A pid start
for t in "${targets[@]}"; do
  work="$top/build/fuzz/work/$t" findings="$top/build/fuzz/findings/$t"
  mkdir -p "$work" "$findings"
  limit=(-max_total_time="$seconds")
  [ -n "$runs" ] && limit=(-runs="$runs")
  mode=()
  [ "$jobs" -gt 1 ] && mode=(-fork="$jobs")
  start[$t]=$(date +%s)
  touch "$logs/$t.start"
  ( cd "$work" && "$bin/${t}_fuzz" "${limit[@]}" "${mode[@]}" -max_len="$(max_len "$t")" \
        -artifact_prefix="$findings/" -print_final_stats=1 "$work" "$top/fuzz/corpus/$t" >"$logs/$t.log" 2>&1 ) &
  pid[$t]=$!
  echo "== $t: started (log: build/fuzz/logs/$t.log)"
done

status=0
printf '%-8s %14s %8s %8s %7s\n' target executions seconds corpus faults
for t in "${targets[@]}"; do
  rc=0
  wait "${pid[$t]}" || rc=$?
  elapsed=$(( $(date +%s) - ${start[$t]} ))
  log="$logs/$t.log"
  # Fork mode reports the running total on its status lines; one process in its final stats.
  execs="$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)"
  single="$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1 || true)"
  [ "$jobs" -le 1 ] && [ -n "$single" ] && execs="$single"
  corpus="$(find "$top/build/fuzz/work/$t" -maxdepth 1 -type f | wc -l)"
  faults="$(find "$top/build/fuzz/findings/$t" -type f -newer "$logs/$t.start" | wc -l)"
  [ "$rc" -ne 0 ] && status=1
  printf '%-8s %14s %8s %8s %7s\n' "$t" "${execs:-?}" "$elapsed" "$corpus" "$faults"
  if [ "$faults" -gt 0 ]; then
    grep -E 'check failed|ERROR|Test unit written' "$log" | head -5 | sed 's/^/    /' || true
  fi
done
rm -rf "$bin"
exit $status
