#!/usr/bin/env bash
# Builds and runs every test: the unit, end-to-end and acceptance tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the start-up memory limits
# on a build without sanitizers, the build without GoogleTest and its
# stripped install, the Windows build under wine, and a bounded fuzzing run.
#   tests/run_all.sh
# Needs what the README lists under "Set-up"; .ci/run installs it.
# TALLOGA_BUILD_JOBS sets the build jobs (all cores), TALLOGA_FUZZ_SECONDS
# the fuzzing time (60).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TALLOGA_BUILD_JOBS:-$(nproc)}

# One step a line: set -e does not stop at a failure inside an && list, so a
# test that does not build would go unseen. GoogleTest is required, so no
# test is left out either.
cmake -S . -B build-test -DTALLOGA_SANITIZE=ON -DTALLOGA_REQUIRE_TESTS=ON
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure

# Address-space limits at start-up, on a build without sanitizers:
# AddressSanitizer reserves far more address space than the limits allow.
cmake -S . -B build-nosan -DTALLOGA_REQUIRE_TESTS=ON >/dev/null
cmake --build build-nosan -j"$jobs" --target talloga address_space_test
build-nosan/tests/address_space_test

# The program builds without GoogleTest, and installs stripped.
cmake -S . -B build-plain -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
cmake --build build-plain -j"$jobs"
cmake --install build-plain --prefix "$PWD/build-plain/installed" >/dev/null
if readelf -S build-plain/installed/bin/talloga | grep '\.symtab' >/dev/null; then
  echo "the installed talloga is not stripped" >&2
  exit 1
fi

# The Windows build: talloga.exe cross-built with mingw-w64, then its unit
# tests and the shared cases run under wine.
windows_start=$(date +%s)
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DTALLOGA_REQUIRE_TESTS=ON
cmake --build build-windows -j"$jobs"
TALLOGA_JOBS=8 tests/run_under_wine.sh build-windows
echo "Windows build and wine runs: $(( $(date +%s) - windows_start )) s"

# A bounded fuzzing run, when clang++ is there.
if command -v clang++ >/dev/null 2>&1; then
  fuzz/run_fuzz.sh "${TALLOGA_FUZZ_SECONDS:-60}"
fi
