#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the libraries they link instrumented too) and runs
# each for a short while (seconds, default 20): the translator and whole statements, the block
# interpreter, on seeds cut from the engine's case files, and the console's argument parsing on
# command lines of its own; the SOAP reply reader and the transport service's replies for at
# most five seconds each on their seed replies.
#
# With a seed (second argument) the run is reproducible: each target runs a fixed number of
# inputs from that seed (about SECONDS' worth on a developer machine, never longer than three
# times SECONDS), so CI checks the same inputs every time and a crash it reports can be replayed.
# Without one, each target runs SECONDS on a random seed: use it for long hunts
# (scripts/fuzz.sh 900), and fix what it finds before it lands.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
seed=${2:-}
# Inputs a second each target runs here; scales the run count of a seeded run.
rate() {
  case "$1" in
    fuzz_translate) echo 5000 ;;
    fuzz_console_args) echo 20000 ;;
    *) echo 1000 ;;
  esac
}
# Length options of one target: a run count from the seed, or plain time.
budget() {
  local target=$1 time=$2
  if [ -n "$seed" ]; then
    echo "-seed=$seed -runs=$(( time * $(rate "$target") )) -max_total_time=$(( time * 3 ))"
  else
    echo "-max_total_time=$time"
  fi
}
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
# Runs one target on its corpus; prints the last lines, or the whole report when it finds a fault.
run_target() {
  local target=$1 time=$2 leaks=$3 max_len=$4 seed_dir=$5 log
  log="$dir/$target.log"
  echo "fuzzing $target (${time}s${seed:+, seed $seed})"
  mkdir -p "$dir/corpus-$target"
  # shellcheck disable=SC2046
  if ASAN_OPTIONS=detect_leaks=$leaks "$dir/bin/$target" $(budget "$target" "$time") -max_len="$max_len" \
    -timeout=10 -print_final_stats=0 -artifact_prefix="$dir/" "$dir/corpus-$target" "$seed_dir" >"$log" 2>&1; then
    tail -n 3 "$log"
  else
    grep -v '^#[0-9]' "$log" | tail -n 80
    return 1
  fi
}
for target in $targets; do
  corpus="$seeds"
  [ "$target" = fuzz_console_args ] && corpus="$args_seeds"
  run_target "$target" "$seconds" 0 2048 "$corpus"
done
soap_seconds=$(( seconds < 5 ? seconds : 5 ))
run_target fuzz_soap_reply "$soap_seconds" 1 8192 fuzz/seeds/soap_reply
run_target fuzz_transport_reply "$soap_seconds" 1 8192 fuzz/seeds/transport_reply
