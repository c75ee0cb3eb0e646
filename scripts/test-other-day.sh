#!/usr/bin/env bash
# Runs the built suite once more with the computer's clock moved to another day and hour
# (libfaketime; default: a Friday evening at a month's and a year's end, not a leap year), so
# that a test that reads a date around the tests' pinned day (ORV_TODAY) fails here.
# LeakSanitizer stays with the first run: its stop of the threads at exit does not work under
# libfaketime's futex wrappers.
#   scripts/test-other-day.sh [BUILD_DIR] ["YYYY-MM-DD HH:MM:SS"]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-test}
when=${2:-2031-02-28 22:30:00}

# An offset from the real clock rather than a start time, so that every process of a test sees
# one clock running on (a start time would restart the clock in each process).
offset=$(( $(date -d "$when" +%s) - $(date +%s) ))
echo "the suite again, from $when"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  faketime -f "+$offset" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
