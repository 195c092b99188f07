#!/usr/bin/env bash
# make fuzz: builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (60 by
# default), starting from the seeds in fuzz/seeds and keeping what it finds in build/fuzz.
# A crash stops the run and leaves its input in build/fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
targets=(${FUZZ_TARGETS:-request document svg bitmap animation html rtf signature})

cmake --preset fuzz >/dev/null
# The build's output goes to a log; it is shown when the build fails.
if ! cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}" >build/fuzz/build.log 2>&1; then
  tail -n 40 build/fuzz/build.log >&2
  exit 1
fi
mkdir -p build/fuzz/crashes
for target in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$target
  mkdir -p "$corpus"
  # Inputs that failed before are tried first, and dropped once they pass.
  for old in build/fuzz/crashes/"$target"-*; do
    [ -e "$old" ] || continue
    build/fuzz/bin/fuzz_"$target" "$old" >/dev/null 2>&1 || {
      echo "fuzz $target: $old still fails" >&2
      exit 1
    }
    rm "$old"
  done
  echo "fuzz $target: ${seconds} s"
  build/fuzz/bin/fuzz_"$target" "$corpus" fuzz/seeds/"$target" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix=build/fuzz/crashes/"$target"- 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY)|Test unit written' || true
  if ls build/fuzz/crashes/"$target"-* >/dev/null 2>&1; then
    echo "fuzz $target: found a failing input in build/fuzz/crashes" >&2
    exit 1
  fi
done
