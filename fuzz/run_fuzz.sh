#!/usr/bin/env bash
# Builds the fuzz targets with clang and fuzzes each for a bounded time: the
# single run and the web intake's form (where it is built) for SECONDS, the
# sponsor run (-CROSS) for half as long.
#   fuzz/run_fuzz.sh [SECONDS]   (default 60)
# Works on copies of the seed corpora; fails on any crash, leak, sanitizer
# report or hang. Inputs that failed are left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${TALLOGA_BUILD_JOBS:-$(nproc)}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

# fuzz TARGET CORPUS SECONDS MAX_LEN ARTIFACT_PREFIX
fuzz() {
  local target=$1 corpus=$2 time=$3 status=0
  cp -r "$corpus" "$work/$target"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    "$build/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$4" -print_final_stats=1 -artifact_prefix="$build/artifacts/$5" \
      "$work/$target" 2>"$work/$target.log" || status=$?
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$work/$target.log"; then
    grep -v '^"' "$work/$target.log" | tail -n 60 >&2
    echo "fuzzing $target failed (status $status); see $build/artifacts/" >&2
    exit 1
  fi
  grep -E '^#[0-9]+' "$work/$target.log" | tail -n 1
  grep -E '^stat::' "$work/$target.log"
  echo "fuzzing $target clean for ${time}s"
}
fuzz talloga_fuzz fuzz/corpus "$seconds" 8192 ""
fuzz talloga_cross_fuzz fuzz/corpus-cross $(( (seconds + 1) / 2 )) 16384 cross-
# The web intake's form fields and uploaded file, where it is built.
if [ -x "$build/talloga_serve_fuzz" ]; then
  fuzz talloga_serve_fuzz fuzz/serve_corpus "$seconds" 8192 serve-
fi
