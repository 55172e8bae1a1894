# Sourced: configures and builds the Windows tree (build/win) and, with "native", the sanitizer tree.
kestrune_build() {
  local top="$1"; shift
  local jobs; jobs="$(nproc 2>/dev/null || echo 2)"
  cmake -S "$top" -B "$top/build/win" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" >/dev/null || return
  cmake --build "$top/build/win" -j "$jobs" || return
  if [ "${1:-}" = native ]; then
    cmake -S "$top" -B "$top/build/native" -DCMAKE_BUILD_TYPE=Debug -DKESTRUNE_SANITIZE=ON >/dev/null || return
    cmake --build "$top/build/native" -j "$jobs" || return
  fi
}
