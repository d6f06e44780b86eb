#!/usr/bin/env bash
# ./build.sh          build (sanitized debug tree)
# ./build.sh test     install missing packages, check the library's floors, build with
#                     ASan+UBSan, check that a second build of the unchanged tree runs no step
#                     and that no libraries link each other in a circle, run all tests while
#                     the ThreadSanitizer tree and the fuzz program build, then the
#                     concurrency tests under ThreadSanitizer, then every fuzz harness for a
#                     few seconds
# ./build.sh tsan     only the ThreadSanitizer stage
# ./build.sh bench    release build (warnings are errors), run the benchmarks
# ./build.sh run      build the daemons (ASan+UBSan, optimised, in build/run), then run the node
#                     on simulated boards in the foreground: qorinet-srv --debugsim and
#                     qorinet-sys --debugsim (Ctrl-C stops both)
# ./build.sh fuzz [harness...]
#                     clang libFuzzer build, run each harness (all by default) for
#                     QN_FUZZ_SECONDS (60) seconds
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

packages=(
  build-essential cmake ninja-build ccache pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost1.81-all-dev libpugixml-dev libfmt-dev libspdlog-dev libzip-dev zlib1g-dev
  libsocketcan-dev libudev-dev libcap-dev libsystemd-dev
  libssl-dev libexpat1-dev libxml2-dev libxml2-utils zip unzip python3 linuxptp iproute2
  clang-14 libclang-rt-14-dev llvm-14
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
# Most test time is CPU (the simulated boards, the I2C simulator's paced bus), but the daemons'
# tests also wait on sockets and time-outs: twice as many at once as there are compile jobs
# keep the cores busy through those waits. The test stages print their CPU seconds beside the
# wall time, so a run on a shared machine shows what the stage costs.
test_jobs=$(( jobs * 2 ))
# In ./build.sh test every fuzz harness runs this long from its committed inputs: a harness
# that fails within seconds is seen in every run, at about two minutes on 2 cores for all.
ci_fuzz_seconds=3
# Relative paths let clones and worktrees share one cache outside the tree.
export CCACHE_BASEDIR="$root"
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

configure() { # dir build-type sanitizers
  cmake -S "$root" -B "$root/build/$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" -DQN_SANITIZE="$3" >/dev/null
}

# A tree configured with another compiler starts afresh: cmake would keep the compiler
# change but drop every other setting. The cache holds the full path, as the check reads it.
configure_with() { # dir build-type sanitizers c-compiler c++-compiler debug-flags [cmake-options...]
  local cache="$root/build/$1/CMakeCache.txt" cc cxx
  cc=$(command -v "$4")
  cxx=$(command -v "$5")
  if [ -f "$cache" ] && ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$cxx" "$cache"; then
    rm -rf "$cache" "$root/build/$1/CMakeFiles"
  fi
  cmake -S "$root" -B "$root/build/$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" -DQN_SANITIZE="$3" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS_DEBUG="$6" -DCMAKE_CXX_FLAGS_DEBUG="$6" "${@:7}" >/dev/null
}

# The ASan+UBSan tree is built cold in every CI run: clang generates its unoptimised,
# instrumented code in about half the time gcc takes, and line tables are all the sanitizers'
# reports need (a full debug build: configure a tree of your own with -g). The test programs'
# own code goes without: a tenth less compile time for them, their assertions name file and
# line all the same, and a sanitizer's frame in a test still names its function. Nor does it
# check each pointer it follows for null and alignment, nor each call's dynamic type, a fifth
# of its compile time: a null pointer still ends the test with the address checker's report,
# and the library's code, where the faults to be found are, keeps every check. The
# ThreadSanitizer tree is clang's too, for the same reason (about two fifths less compile time
# than gcc, and its runtime checks the tests in less time as well); Boost.Log, built without the
# checker, hands records to its sink's thread in a way the checker cannot see, so reports
# through that library are suppressed (cmake/tsan_suppressions.txt).
# The configure step also writes the link graph of the targets, which check_link_cycles reads.
link_graph="$root/build/asan/link_graph/targets.dot"
configure_asan() {
  configure_with asan Debug "address;undefined" clang-14 clang++-14 -gline-tables-only \
    "-DQN_TEST_COMPILE_OPTIONS=-g0;-fno-sanitize=alignment,null,vptr,function" --graphviz="$link_graph"
}
configure_tsan() { configure_with tsan Debug thread clang-14 clang++-14 -gline-tables-only; }

# The node that ./build.sh run starts has a tree of its own, with the same checks as the
# ASan+UBSan tree but optimised as the address checker's authors advise (-O1): unoptimised, the
# checked library takes over three times as long to bring up the default node's simulated
# boards. Only the two daemons and what they load are built there; the tests stay in the
# unoptimised tree, which CI builds cold and which optimises only the folders where the tests
# spend most of their time (QN_OPTIMISE_BRING_UP in cmake/QnCompiler.cmake).
build_run_tree() {
  configure_with run Debug "address;undefined" clang-14 clang++-14 "-O1 -gline-tables-only"
  cmake --build build/run -j "$jobs" --target qorinet-srv qorinet-sys
}

# The clang runtimes symbolize their reports with llvm-symbolizer.
export PATH="/usr/lib/llvm-14/bin:$PATH"

build_asan() {
  configure_asan
  python3 "$root/cmake/check_test_scopes.py" build/asan/test_sources.txt # each test source in a namespace of its own
  cmake --build build/asan -j "$jobs"
}

# Static libraries never link each other in a circle: the check names any cycle and fails.
check_link_cycles() {
  python3 "$root/cmake/check_link_cycles.py" "$link_graph"
}

run_asan_tests() {
  # intercept_tls_get_addr=0: the leak checker's record of dynamic thread-local blocks keeps
  # an entry of a library that a test unloaded (dlclose) and crashes on it at exit; the blocks
  # stay reachable through the thread's vector all the same.
  # quarantine_size_mb=32: the freed memory the checker holds back to catch a use after free
  # (256 MB by default) is a test process's pages, which every fork copies and every child's
  # end gives up again: a client's XPath text evaluated in a child cost a test process of the
  # default node some 19 ms (530 MB resident) where it costs 6 ms with this (216 MB), and a
  # use within the last 32 MB freed is still caught.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:quarantine_size_mb=32 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/asan -j "$test_jobs" --output-on-failure --no-tests=error
}

build_tsan() {
  configure_tsan
  cmake --build build/tsan -j "$jobs" --target qn_tsan_tests
}

test_tsan() {
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/cmake/tsan_suppressions.txt" \
    timed "Test time (ThreadSanitizer)" ctest --test-dir build/tsan -j "$test_jobs" --output-on-failure -L tsan
}

run_tsan_tests() {
  timed "Build time (ThreadSanitizer)" build_tsan
  test_tsan
}

# In ./build.sh test the ThreadSanitizer tree and then the fuzz program of the ASan+UBSan tree
# build while the ASan+UBSan tests run, at the lowest priority: they take the cores that the
# tests leave idle (while they wait on sockets and time-outs, and while the last shards run
# alone) and little else; the fuzz program goes on beside the ThreadSanitizer tests. Their
# output waits in logs until their stage comes. A run that stops early (a failure, Ctrl-C, TERM
# or HUP) stops the builds with it.
start_background_builds() {
  tsan_log=$root/build/tsan_build.log
  tsan_status=$root/build/tsan_build.status
  fuzz_log=$root/build/fuzz_build.log
  mkdir -p "$root/build"
  rm -f "$tsan_status"
  set -m # a process group of its own, which the trap ends whole
  (
    builder=$BASHPID
    renice -n 19 -p "$builder" >/dev/null
    start=$(date +%s) cpu=$(cpu_seconds "$builder") status=0
    build_tsan >"$tsan_log" 2>&1 || status=$?
    echo "Build time (ThreadSanitizer, beside the ASan+UBSan tests): $(elapsed "$start")" \
      "(CPU $(( $(cpu_seconds "$builder") - cpu ))s)" >>"$tsan_log"
    echo "$status" >"$tsan_status"
    renice -n 19 -p "$builder" >/dev/null # beside the ThreadSanitizer tests
    start=$(date +%s) cpu=$(cpu_seconds "$builder")
    build_ci_fuzz >"$fuzz_log" 2>&1
    echo "Build time (fuzz harnesses, beside the tests): $(elapsed "$start")" \
      "(CPU $(( $(cpu_seconds "$builder") - cpu ))s)" >>"$fuzz_log"
  ) &
  background_builds=$!
  set +m
  trap 'kill -- -"$background_builds" 2>/dev/null || true' EXIT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}

# With the tests before it done, the run waits for the background build: it takes back a full
# share of the cores, which another load there would otherwise keep from it (raising a priority
# back takes the privilege to; without it the build goes on as it was).
hurry_background_builds() {
  renice -n 0 -g "$background_builds" >/dev/null 2>&1 || true
}

finish_tsan_build() {
  [ -s "$tsan_status" ] || hurry_background_builds
  while [ ! -s "$tsan_status" ] && kill -0 "$background_builds" 2>/dev/null; do
    sleep 1
  done
  cat "$tsan_log"
  [ "$(cat "$tsan_status" 2>/dev/null)" = 0 ]
}

finish_fuzz_build() {
  local status=0
  hurry_background_builds
  wait "$background_builds" || status=$?
  trap - EXIT TERM HUP
  cat "$fuzz_log"
  return "$status"
}

# A configure and build of a tree that nothing changed since its last build runs no step:
# ninja names each one it would run.
check_second_build_idle() { # dir configure-function
  local plan
  "$2"
  plan=$(ninja -C "build/$1" -n 2>&1) || { printf '%s\n' "$plan" >&2; return 1; }
  if ! grep -qx 'ninja: no work to do.' <<<"$plan"; then
    echo "a second build of the unchanged tree build/$1 would run these steps:" >&2
    printf '%s\n' "$plan" >&2
    return 1
  fi
}


fuzz_max_len() { # harness
  case "$1" in
    unit_expression) echo 64 ;;
    base64|conversion|ip_text|rational_scalar|scalar_text|text_target|utf8) echo 512 ;;
    listing_archive) echo 16384 ;;
    # Longer formulas and documents mostly measure the known quadratic and nesting costs.
    *) echo 4096 ;;
  esac
}

# The harnesses of fuzz/ in one libFuzzer program in build/fuzz, every library instrumented,
# with the sanitizers and the optimisation of the ASan+UBSan tree (its bring-up folders and XML
# layer at -O1, where most of the harnesses' time goes as well; all at -O1 took a sixth more CPU
# to build) and line tables for the reports.
configure_fuzz() {
  configure_with fuzz Debug "address;undefined" clang-14 clang++-14 -gline-tables-only \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link -DQN_FUZZ=ON
}

build_fuzz() {
  configure_fuzz
  cmake --build build/fuzz -j "$jobs" --target qn_fuzzers
}

# ./build.sh test runs the harnesses briefly from the program of the ASan+UBSan tree, whose
# libraries are built already and not instrumented (fuzz/CMakeLists.txt): a CI run builds the
# library once less.
build_ci_fuzz() {
  cmake --build build/asan -j "$jobs" --target qn_fuzzers
}

# The tree whose fuzz program runs: build/fuzz for ./build.sh fuzz, build/asan in ./build.sh test.
fuzz_tree=build/fuzz
# The mutations of a run: new ones each time for ./build.sh fuzz; in ./build.sh test the same
# ones every run, so that a run fails for what changed, not for where chance led it this time.
fuzz_seed=()

fuzz_harness_names() {
  local h
  for h in "$fuzz_tree"/fuzzers/fuzz_*; do echo "${h##*/fuzz_}"; done
}

# One harness for that many seconds, the committed inputs as seeds; what grows stays in
# <tree>/corpus/<harness>. Its summary comes out in one piece when it ends, so that runs side by
# side do not mix their lines; it fails, naming every input that failed, when the run left one
# in <tree>/artifacts/<harness>/.
fuzz_harness() { # harness seconds
  local h=$1 seconds=$2 corpus=$fuzz_tree/corpus/$1 artifacts=$fuzz_tree/artifacts/$1 summary input
  if [ ! -x "$fuzz_tree/fuzzers/fuzz_$h" ]; then
    echo "no fuzz harness named $h (the harnesses: $(fuzz_harness_names | tr '\n' ' '))" >&2
    return 1
  fi
  mkdir -p "$corpus"
  rm -rf "$artifacts" # what failed before was named then: the status is this run's
  mkdir -p "$artifacts"
  # Fork mode goes on past a failure, so that one known fault does not end the run.
  summary=$(UBSAN_OPTIONS=print_stacktrace=1 "$fuzz_tree/fuzzers/fuzz_$h" "$corpus" "fuzz/corpus/$h" \
      -max_total_time="$seconds" -max_len="$(fuzz_max_len "$h")" -timeout=10 -rss_limit_mb=2048 "${fuzz_seed[@]}" \
      -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
      -artifact_prefix="$artifacts/" 2>&1 | grep -E '^(INFO: (fuzzed|exiting)|#[0-9]+: cov|==[0-9]+== ?ERROR|SUMMARY|fuzz check)' || true)
  for input in "$artifacts"/*; do
    [ -e "$input" ] && summary+=$'\n'"   fuzz harness $h failed on the input $input"
  done
  printf '== %s (%ss)\n%s\n' "$h" "$seconds" "$summary"
  [ -z "$(ls -A "$artifacts")" ]
}

# The harnesses named (all by default), as many at once as there are compile jobs; fails when
# one of them failed.
run_fuzzers() { # seconds [harness...]
  local seconds=$1 harnesses h running=0 failed=0
  shift
  harnesses=("$@")
  [ ${#harnesses[@]} -ne 0 ] || mapfile -t harnesses < <(fuzz_harness_names)
  ( # a shell of its own, whose waits see only these runs
    for h in "${harnesses[@]}"; do
      if [ "$running" -ge "$jobs" ]; then
        wait -n || failed=1
        running=$(( running - 1 ))
      fi
      fuzz_harness "$h" "$seconds" &
      running=$(( running + 1 ))
    done
    while [ "$running" -gt 0 ]; do
      wait -n || failed=1
      running=$(( running - 1 ))
    done
    exit "$failed"
  )
}

# The exit status of a background child, also when a trapped signal interrupts the wait.
exit_status() { # pid
  while kill -0 "$1" 2>/dev/null; do
    wait "$1" || true
  done
  wait "$1"
}

# Both daemons of the node on simulated boards until Ctrl-C (or until one of them ends); the
# status is 0 when both ended with 0. qorinet-sys runs its dry run in a sandbox of the build
# tree: the commands and clock settings it would apply are printed, the files it would write
# land below build/run/sandbox/qorinet_sys_dryrun.
run_node() {
  # The programs sit beside the library, its listing archive and default configuration.
  local server=build/run/api/qorin_api/api/qorinet-srv
  local system=$root/build/run/apps/qorinet_sys/qorinet-sys
  local sandbox=$root/build/run/sandbox port=9237 srv sys srv_status=0 sys_status=0 address
  # The daemons take the local control port from the environment as this does, and name a
  # value that is no port.
  local control=${ZORVATEK_QORINET_CTRL_PORT:-9257}
  [[ $control =~ ^[0-9]{1,5}$ ]] && (( 10#$control >= 1 && 10#$control <= 65535 )) || control=9257
  mkdir -p "$sandbox"
  # The 127.0.0.2 that --debugsim names comes without a netmask, so qorinet-srv takes the
  # address lo holds, its first IPv4 one (and says so when it starts).
  address=$(ip -4 -o addr show dev lo 2>/dev/null | awk '{ sub("/.*", "", $4); print $4; exit }')
  echo "qorinet-srv ports on ${address:-the address of lo}: control $port (TCP), discovery $((port + 1)) (UDP)," \
    "log discovery $((port + 3)) (UDP), log $((port + 5)) (TCP), data $((port + 10)) (TCP)," \
    "local control $((10#$control)) (TCP, 127.0.0.1)"
  echo "qorinet-sys ports: settings connection $((port + 6)) (TCP), requests $port (UDP), announce to $((port + 2)) (UDP)"
  echo "qorinet-sys dry run: files below $sandbox/qorinet_sys_dryrun"
  # Started without job control, a background program would ignore SIGINT: Ctrl-C reaches
  # both daemons as it would reach one in the foreground.
  ASAN_OPTIONS=detect_leaks=1 env --default-signal=INT "$server" --debugsim </dev/null &
  srv=$!
  (cd "$sandbox" && ASAN_OPTIONS=detect_leaks=1 exec env --default-signal=INT "$system" --debugsim) </dev/null &
  sys=$!
  trap 'kill -INT "$srv" "$sys" 2>/dev/null || true' INT TERM
  while kill -0 "$srv" 2>/dev/null && kill -0 "$sys" 2>/dev/null; do
    sleep 0.5 &
    wait $! || true
  done
  # One has ended: the other goes as well.
  kill -INT "$srv" "$sys" 2>/dev/null || true
  exit_status "$srv" || srv_status=$?
  exit_status "$sys" || sys_status=$?
  trap - INT TERM
  echo "qorinet-srv ended with $srv_status, qorinet-sys with $sys_status"
  [ "$srv_status" -eq 0 ] && [ "$sys_status" -eq 0 ]
}

# Every benchmark program to its end, each one's results also in build/release/bench_results as
# JSON. The stage fails when a program ends with an error status (an abort, an uncaught
# exception) or a benchmark gives up with an error, naming each.
run_benchmarks() {
  local results=build/release/bench_results b name failed=()
  rm -rf "$results"
  mkdir -p "$results"
  for b in build/release/bench/*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    name=$(basename "$b")
    echo "== $name"
    if ! "$b" --benchmark_counters_tabular=true --benchmark_out="$results/$name.json" --benchmark_out_format=json; then
      failed+=("$name (exit status)")
    elif grep -q '"error_occurred": true' "$results/$name.json"; then
      failed+=("$name (a benchmark gave up: see $results/$name.json)")
    fi
  done
  if [ ${#failed[@]} -ne 0 ]; then
    printf 'Benchmarks that did not run to their end:\n' >&2
    printf '  %s\n' "${failed[@]}" >&2
    return 1
  fi
}

elapsed() { echo "$(( $(date +%s) - $1 ))s"; }

# CPU seconds (user+sys) of this script's finished children: compilers and linkers count
# through ninja, so a build's figure is the difference around it.
cpu_seconds() { # [pid], this script's by default
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%d", ($16 + $17) / hz }' "/proc/${1:-$$}/stat"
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
    python3 "$root/cmake/check_floors.py" "$root" # no file includes a floor above its own: cmake/floors.txt
    python3 "$root/cmake/check_prop_names.py" "$root" # a property name is spelled in one production file
    start=$(date +%s)
    timed "Build time (ASan+UBSan)" build_asan
    check_second_build_idle asan configure_asan
    check_link_cycles
    start_background_builds
    timed "Test time (ASan+UBSan)" run_asan_tests
    sstart=$(date +%s)
    finish_tsan_build
    test_tsan
    echo "ThreadSanitizer stage after the ASan+UBSan tests (the rest of its build, and its tests): $(elapsed "$sstart")"
    fstart=$(date +%s)
    finish_fuzz_build
    fuzz_tree=build/asan fuzz_seed=(-seed=1)
    timed "Fuzz time (every harness ${ci_fuzz_seconds}s)" run_fuzzers "$ci_fuzz_seconds"
    echo "Fuzz stage after the ThreadSanitizer stage (the rest of its build, and its runs): $(elapsed "$fstart")"
    echo "Total: $(elapsed "$start")"
    ;;
  tsan)
    install_dependencies
    run_tsan_tests
    ;;
  bench)
    install_dependencies
    configure release Release ""
    # Warnings are errors in this tree: the library, both daemons and everything else compile
    # clean here, or the benchmarks do not run.
    timed "Build time (release)" cmake --build build/release -j "$jobs"
    run_benchmarks
    ;;
  run)
    install_dependencies
    build_run_tree
    run_node
    ;;
  fuzz)
    shift
    install_dependencies
    build_fuzz
    run_fuzzers "${QN_FUZZ_SECONDS:-60}" "$@"
    ;;
  *)
    echo "usage: $0 [build|test|tsan|bench|run|fuzz [harness...]]" >&2
    exit 2
    ;;
esac
