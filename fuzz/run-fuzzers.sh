#!/bin/sh
# Builds the fuzz targets (preset "fuzz", clang) and runs each for a bounded time, starting from
# its corpus in fuzz/corpus/. Any crash, leak, sanitizer report or broken property fails the
# script; the input that caused it is kept as build-fuzz/artifacts/TARGET-crash-*.
#
#   sh fuzz/run-fuzzers.sh [SECONDS_PER_TARGET] [TARGET...]
#
# SECONDS_PER_TARGET defaults to 60. New inputs found go to build-fuzz/corpus/TARGET, so that a
# longer run later goes on from there; the starting corpus in the repository stays as it is.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"number_conversions calculation_run report_access report_target project_file table_reader"}
jobs=$(nproc)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" >/dev/null

mkdir -p build-fuzz/artifacts
for target in $targets; do
    work=build-fuzz/corpus/$target
    mkdir -p "$work"
    echo "fuzzing $target for ${seconds}s"
    start=$(date +%s)
    # -timeout: one input taking 10 s is a hang. -max_len: longer texts add nothing new to find.
    if ! ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "build-fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" \
        "$work" "fuzz/corpus/$target" >"build-fuzz/$target.log" 2>&1; then
        tail -n 60 "build-fuzz/$target.log"
        echo "FAILED: $target (log: build-fuzz/$target.log)"
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "build-fuzz/$target.log")
    echo "$target: ${runs:-?} runs in $(($(date +%s) - start))s, no failure"
done
