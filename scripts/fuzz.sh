#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the libraries they link instrumented too) and runs
# each for a short while (seconds, default 20): the translator and whole statements, the block
# interpreter, on seeds cut from the engine's case files, and the console's argument parsing on
# command lines of its own; the SOAP reply reader and the transport service's replies for at
# most five seconds each on their seed replies.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
dir=build-fuzz
targets="fuzz_translate fuzz_session fuzz_plsql fuzz_console_args"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=ON \
  -DORV_FUZZ=ON -DORV_TESTS=OFF -DORV_BENCH=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$dir" -j "$(nproc)" --target $targets fuzz_soap_reply fuzz_transport_reply
seeds="$dir/seeds"
rm -rf "$seeds" && mkdir -p "$seeds"
# One seed per statement of the case files (records are separated by blank lines).
awk -v dir="$seeds" '
  /^(statement|query|run)/ { inrec = 1; n++; file = dir "/seed" n; next }
  /^----$/ { inrec = 0; next }
  /^$/ { inrec = 0; next }
  inrec { print >> file }
' tests/platform/db/cases/*.test
args_seeds="$dir/seeds-args"
rm -rf "$args_seeds" && mkdir -p "$args_seeds"
n=0
for line in "init|db|--demo" "sql|db|--user|VENDAS2|SELECT 1 FROM DUAL" "user|db|VENDAS3" \
  "run|db|--library|lib.so|--user|VENDAS1|--language|1|--handover|USER NAME=X|--call|Ex|--modal|--script|s" \
  "print|db|--library|lib.so|--export|ex|--orders|1,2|--set|Memo1=x|--show|Memo1|--pdf|p.pdf|--no-fonts" "sql|db|--usr|x"; do
  n=$((n + 1))
  printf '%s' "$line" | tr '|' '\0' >"$args_seeds/seed$n"
done
for target in $targets; do
  echo "fuzzing $target for ${seconds}s"
  corpus="$seeds"
  [ "$target" = fuzz_console_args ] && corpus="$args_seeds"
  mkdir -p "$dir/corpus-$target"
  ASAN_OPTIONS=detect_leaks=0 "$dir/bin/$target" -max_total_time="$seconds" -max_len=2048 -timeout=10 \
    -print_final_stats=0 "$dir/corpus-$target" "$corpus" 2>&1 | tail -n 3
done

soap_seconds=$(( seconds < 5 ? seconds : 5 ))
echo "fuzzing fuzz_soap_reply for ${soap_seconds}s"
mkdir -p "$dir/corpus-fuzz_soap_reply"
ASAN_OPTIONS=detect_leaks=1 "$dir/bin/fuzz_soap_reply" -max_total_time="$soap_seconds" -max_len=8192 -timeout=10 \
  -print_final_stats=0 "$dir/corpus-fuzz_soap_reply" fuzz/seeds/soap_reply 2>&1 | tail -n 3
echo "fuzzing fuzz_transport_reply for ${soap_seconds}s"
mkdir -p "$dir/corpus-fuzz_transport_reply"
ASAN_OPTIONS=detect_leaks=1 "$dir/bin/fuzz_transport_reply" -max_total_time="$soap_seconds" -max_len=8192 -timeout=10 \
  -print_final_stats=0 "$dir/corpus-fuzz_transport_reply" fuzz/seeds/transport_reply 2>&1 | tail -n 3
