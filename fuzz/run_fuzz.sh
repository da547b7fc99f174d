#!/usr/bin/env bash
# Builds the fuzz target with clang and fuzzes for a bounded time.
#   fuzz/run_fuzz.sh [SECONDS]   (default 60)
# Works on a copy of fuzz/corpus; fails on any crash, leak, sanitizer report
# or hang. Inputs that failed are left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${TALLOGA_BUILD_JOBS:-$(nproc)}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r fuzz/corpus "$work/corpus"
mkdir -p "$build/artifacts"

status=0
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
  "$build/talloga_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
    "$work/corpus" 2>"$work/log" || status=$?
if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$work/log"; then
  grep -v '^"' "$work/log" | tail -n 60 >&2
  echo "fuzzing failed (status $status); see $build/artifacts/" >&2
  exit 1
fi
grep -E '^#[0-9]+' "$work/log" | tail -n 1
grep -E '^stat::' "$work/log"
echo "fuzzing clean for ${seconds}s"

# The web intake's form fields and uploaded file, where it is built.
if [ -x "$build/talloga_serve_fuzz" ]; then
  cp -r fuzz/serve_corpus "$work/serve_corpus"
  status=0
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    "$build/talloga_serve_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/artifacts/serve-" \
      "$work/serve_corpus" 2>"$work/serve_log" || status=$?
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$work/serve_log"; then
    grep -v '^"' "$work/serve_log" | tail -n 60 >&2
    echo "fuzzing the form failed (status $status); see $build/artifacts/" >&2
    exit 1
  fi
  grep -E '^#[0-9]+' "$work/serve_log" | tail -n 1
  echo "fuzzing of the form clean for ${seconds}s"
fi
