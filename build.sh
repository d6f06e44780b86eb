#!/usr/bin/env bash
# ./build.sh          build (sanitized debug tree)
# ./build.sh test     install missing packages, build with ASan+UBSan, run all tests,
#                     then the concurrency tests under ThreadSanitizer
# ./build.sh tsan     only the ThreadSanitizer stage
# ./build.sh bench    release build, run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost1.81-all-dev libpugixml-dev libfmt-dev libspdlog-dev libzip-dev
  libsocketcan-dev libudev-dev libcap-dev libsystemd-dev
  libssl-dev zip python3
)

install_dependencies() {
  local missing=() p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

jobs=${QN_JOBS:-$(nproc)}
# Relative paths let clones and worktrees share one cache outside the tree.
export CCACHE_BASEDIR="$root"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

configure() { # dir build-type sanitizers
  cmake -S "$root" -B "$root/build/$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" -DQN_SANITIZE="$3" >/dev/null
}

build_asan() {
  configure asan Debug "address;undefined"
  cmake --build build/asan -j "$jobs"
}

run_asan_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan -j "$jobs" --output-on-failure --no-tests=error
}

run_tsan_tests() {
  configure tsan Debug thread
  timed "Build time (ThreadSanitizer)" cmake --build build/tsan -j "$jobs" --target qn_tsan_tests
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir build/tsan -j "$jobs" --output-on-failure -L tsan
}

elapsed() { echo "$(( $(date +%s) - $1 ))s"; }

# CPU seconds (user+sys) of this script's finished children: compilers and linkers count
# through ninja, so a build's figure is the difference around it.
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / hz }' "/proc/$$/stat"
}

timed() { # label command...: runs the command, then prints its wall and CPU time
  local label=$1 start cpu
  shift
  start=$(date +%s)
  cpu=$(cpu_seconds)
  "$@"
  echo "$label: $(elapsed "$start") (CPU $(( $(cpu_seconds) - cpu ))s)"
}

case "${1:-build}" in
  build)
    install_dependencies
    build_asan
    ;;
  test)
    install_dependencies
    start=$(date +%s)
    timed "Build time (ASan+UBSan)" build_asan
    tstart=$(date +%s)
    run_asan_tests
    echo "Test time (ASan+UBSan): $(elapsed "$tstart")"
    sstart=$(date +%s)
    run_tsan_tests
    echo "ThreadSanitizer stage (build and tests): $(elapsed "$sstart")"
    echo "Total: $(elapsed "$start")"
    ;;
  tsan)
    install_dependencies
    run_tsan_tests
    ;;
  bench)
    install_dependencies
    configure release Release ""
    cmake --build build/release -j "$jobs"
    for b in build/release/bench/*; do
      [ -f "$b" ] && [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b" --benchmark_counters_tabular=true
    done
    ;;
  *)
    echo "usage: $0 [build|test|tsan|bench]" >&2
    exit 2
    ;;
esac
