#!/usr/bin/env bash
# Configures a sanitizer build in the given folder (default build-test), builds it and runs
# every test. This is the README's test command.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-test}

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON
cmake --build "$dir" -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
