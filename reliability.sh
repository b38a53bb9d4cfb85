#!/usr/bin/env bash
# The reliability checks CI runs after ./test.sh: each fuzz target of tests/fuzz for a while on
# its seeds, then every test built and run under AddressSanitizer and UndefinedBehaviorSanitizer.
# A crash, a broken promise or any sanitizer report fails it.
#   KORVANIX_FUZZ_SECONDS  time per fuzz target (60)
#   KORVANIX_FUZZ_TARGETS  the fuzz targets to run (all)
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"
scripts/install-packages.sh scripts/debian-packages.txt scripts/debian-packages-reliability.txt

seconds=${KORVANIX_FUZZ_SECONDS:-60}
jobs=$(nproc)
# Any report ends the process with an error; leaks are reported, Qt's own are suppressed
# (tests/sanitizer/lsan.supp).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0
clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

echo "== fuzz targets, ${seconds} s each"
cmake -S . -B build-fuzz "${clang[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANIX_FUZZ=ON
cmake --build build-fuzz -j "$jobs" --target fuzz_targets
# An input that runs 10 s or needs 2 GiB is a fault like a crash (libFuzzer's own limit of 1200 s
# would stall the run). The corpus a run grows is kept in build-fuzz/corpus-cache/<target>, not
# committed, and the next run starts from it; the committed seeds stay small. Where the gauge
# reader's blocks end inside an input, the targets set them small (gauge_blocks).
targets=${KORVANIX_FUZZ_TARGETS:-case_file gauge_import gauge_blocks gauge_layouts typecurve_file numbers cli_args interpretation}
for target in $targets; do
  cache=build-fuzz/corpus-cache/$target
  mkdir -p "$cache"
  build-fuzz/bin/fuzz_$target -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build-fuzz/$target-" \
    "$cache" "tests/fuzz/corpus/$target"
done

echo "== every test under AddressSanitizer and UndefinedBehaviorSanitizer"
# The monkey's whole sweep over every case, where ./test.sh runs a seeded sample of it.
export KX_MONKEY_FULL=1
cmake -S . -B build-sanitize "${clang[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DKORVANIX_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
