#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset: clang, libFuzzer, ASan, UBSan) and runs each
# for SECONDS (default 30) on its seed corpus, made from the tests' fixtures, with its dictionary
# fuzz/<target>.dict when there is one. A longer run:
#   bash scripts/fuzz.sh 600            # ten minutes per target
#   bash scripts/fuzz.sh 600 ProjectDocumentFuzzer
# New inputs the fuzzer finds stay in build-fuzz/corpus/<target>/; a crash or sanitizer
# report stops the run and leaves the input in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
cores=$(nproc)
# CI has the machine to itself; a developer shares it.
if [ "${CI:-}" = "true" ]; then jobs_default=$cores; else jobs_default=$((cores < 4 ? cores : 4)); fi
jobs="${VELOTRINE_FUZZ_BUILD_JOBS:-$jobs_default}"

cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_all

seeds=build-fuzz/seeds
rm -rf "$seeds"
build-fuzz/fuzz/fuzz_seeds "$seeds"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seed in "$seeds"/*/; do targets+=("$(basename "$seed")"); done
fi

failed=0
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  findings="build-fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  # A target's dictionary (fuzz/<target>.dict) holds the tokens its inputs are made of.
  options=()
  if [ -f "fuzz/$target.dict" ]; then options+=("-dict=fuzz/$target.dict"); fi
  echo "fuzzing $target for ${seconds}s"
  if ! ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1" \
      QT_QPA_PLATFORM=offscreen "build-fuzz/fuzz/fuzz_$target" "$corpus" "$seeds/$target" "${options[@]}" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
      -artifact_prefix="$findings/" -print_final_stats=1 >"build-fuzz/$target.log" 2>&1; then
    echo "$target: FAILED (see build-fuzz/$target.log and $findings/)"
    tail -40 "build-fuzz/$target.log"
    failed=$((failed + 1))
  else
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "build-fuzz/$target.log" | tail -1 || true
    echo "$target: passed"
  fi
done
echo "fuzzing done: $(( ${#targets[@]} - failed )) of ${#targets[@]} targets ran clean"
[ "$failed" -eq 0 ]
