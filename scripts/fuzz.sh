#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while (seconds, default 20)
# on a seed corpus made from the engine's case files; the SOAP reply reader for at most five
# seconds on its own seed replies.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=ON \
  -DORV_FUZZ=ON -DORV_TESTS=OFF -DORV_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target fuzz_translate fuzz_session fuzz_soap_reply
seeds="$dir/seeds"
rm -rf "$seeds" && mkdir -p "$seeds"
# One seed per statement of the case files (records are separated by blank lines).
awk -v dir="$seeds" '
  /^(statement|query|run)/ { inrec = 1; n++; file = dir "/seed" n; next }
  /^----$/ { inrec = 0; next }
  /^$/ { inrec = 0; next }
  inrec { print >> file }
' tests/platform/db/cases/*.test
for target in fuzz_translate fuzz_session; do
  echo "fuzzing $target for ${seconds}s"
  mkdir -p "$dir/corpus-$target"
  ASAN_OPTIONS=detect_leaks=0 "$dir/bin/$target" -max_total_time="$seconds" -max_len=2048 -timeout=10 \
    -print_final_stats=0 "$dir/corpus-$target" "$seeds" 2>&1 | tail -n 3
done

soap_seconds=$(( seconds < 5 ? seconds : 5 ))
echo "fuzzing fuzz_soap_reply for ${soap_seconds}s"
mkdir -p "$dir/corpus-fuzz_soap_reply"
ASAN_OPTIONS=detect_leaks=1 "$dir/bin/fuzz_soap_reply" -max_total_time="$soap_seconds" -max_len=8192 -timeout=10 \
  -print_final_stats=0 "$dir/corpus-fuzz_soap_reply" fuzz/seeds/soap_reply 2>&1 | tail -n 3
