#!/usr/bin/env bash
# Builds and runs every test: the unit, end-to-end and acceptance tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, the start-up memory limits
# on a build without sanitizers, the build without GoogleTest and its
# stripped install, the Windows build under wine, a bounded fuzzing run, and
# the two packages.
#   tests/run_all.sh
# Needs what `tools/setup --tests` installs. Each step prints its name and
# result as it ends; the last line counts them all, and the exit status is
# non-zero when any failed. A step that cannot run here is named as skipped.
# TALLOGA_BUILD_JOBS sets the build jobs (all cores), TALLOGA_FUZZ_SECONDS
# the fuzzing time (60); TALLOGA_WERROR=ON makes warnings errors.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${TALLOGA_BUILD_JOBS:-$(nproc)}

passed=0
failed=()
skipped=()

# step NAME FUNCTION: runs the function in a shell of its own that stops at
# the first failing command, and prints the step's result.
step() {
  local name=$1 start=$SECONDS status
  echo "=== $name"
  (set -e; "$2")
  status=$?
  if [ "$status" = 0 ]; then
    passed=$((passed + 1))
    echo "=== $name: passed ($((SECONDS - start)) s)"
  else
    failed+=("$name")
    echo "=== $name: FAILED (status $status, $((SECONDS - start)) s)"
  fi
}

# skip NAME WHY: a step that cannot run on this machine.
skip() {
  skipped+=("$1 ($2)")
  echo "=== $1: skipped, $2"
}

have() { command -v "$1" >/dev/null 2>&1; }

sanitized_tests() {
  cmake --preset sanitize
  cmake --build --preset sanitize -j"$jobs"
  ctest --preset sanitize -j"$jobs" -E '^acceptance$'
}

# The shared cases stand beside the project (see run_acceptance.sh).
acceptance=${TALLOGA_ACCEPTANCE:-$PWD/../shared/acceptance}
shared_cases() {
  tests/acceptance/run_acceptance.sh build-test/talloga
}

# Address-space limits at start-up, on a build without sanitizers:
# AddressSanitizer reserves far more address space than the limits allow.
memory_limits() {
  cmake --preset nosan >/dev/null
  cmake --build --preset nosan -j"$jobs"
  build-nosan/tests/address_space_test
}

# The program builds without GoogleTest, and installs stripped.
plain_build() {
  cmake --preset plain >/dev/null
  cmake --build --preset plain -j"$jobs"
  cmake --install build-plain --prefix "$PWD/build-plain/installed" >/dev/null
  if readelf -S build-plain/installed/bin/talloga | grep -q '\.symtab'; then
    echo "the installed talloga is not stripped" >&2
    return 1
  fi
}

# talloga.exe cross-built with mingw-w64, then its unit tests and the shared
# cases run under wine.
windows_build() {
  cmake --preset windows -DTALLOGA_TESTS=ON -DTALLOGA_REQUIRE_TESTS=ON
  cmake --build --preset windows -j"$jobs"
  # The page is compared with the one the sanitized Linux build makes.
  TALLOGA_JOBS=8 TALLOGA_LINUX_BINARY=build-test/talloga tests/run_under_wine.sh build-windows
}

# The same sources through the other compiler, whose warnings differ.
clang_build() {
  cmake --preset clang >/dev/null
  cmake --build --preset clang -j"$jobs"
}

fuzz_run() {
  fuzz/run_fuzz.sh "${TALLOGA_FUZZ_SECONDS:-60}"
}

# The web intake in headless chromium, driven by selenium: the form, the
# receipt and the committee's cross-check (skipped without them).
browser_intake() {
  python3 tests/serve_browser_check.py build-test/talloga examples
}

# The version that names both packages, from project().
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# What a Debian package must hold: these files and no others, fields that
# say what it is, and no lintian error.
debian_package() {
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$jobs"
  rm -f build/talloga_*.deb
  cpack --preset release
  local deb
  deb=build/talloga_$(project_version build)_amd64.deb
  [ -f "$deb" ] || { echo "no $deb" >&2; return 1; }
  diff <(dpkg-deb -c "$deb" | awk '/^-/ { print $NF }') - <<'EOF'
./usr/bin/talloga
./usr/libexec/talloga/talloga-serve
./usr/share/doc/talloga/README.md
./usr/share/doc/talloga/changelog.gz
./usr/share/doc/talloga/copyright
./usr/share/man/man1/talloga.1.gz
EOF
  dpkg-deb -f "$deb" Section | grep -qx hamradio
  dpkg-deb -f "$deb" Depends | grep -q '^libc6 '
  dpkg-deb -f "$deb" Maintainer | grep -q '<.*@.*>'
  lintian --fail-on error "$deb"
}

# The package installs, its program and manual page are found where it put
# them, and it removes cleanly.
debian_install() {
  local deb version
  version=$(project_version build)
  deb=build/talloga_${version}_amd64.deb
  dpkg -i "$deb"
  trap 'dpkg -r talloga >/dev/null 2>&1 || true' EXIT
  [ "$(/usr/bin/talloga --version)" = "talloga $version" ]
  [ "$(man -w talloga)" = /usr/share/man/man1/talloga.1.gz ]
  echo "installed: $(/usr/bin/talloga --version), $(man -w talloga)"
  dpkg -r talloga
  trap - EXIT
  [ ! -e /usr/bin/talloga ]
}

# The zip holds the program, its texts in CR LF, the example log and the
# licence, in a folder of the package's name.
windows_zip() {
  [ -f build-windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
  rm -f build-windows/talloga-*-win64.zip
  cpack --preset windows
  local name
  name=talloga-$(project_version build-windows)-win64
  diff <(cmake -E tar tf "build-windows/$name.zip" | sort) - <<EOF
$name/KCJ2026.txt
$name/LICENSE.txt
$name/README.txt
$name/talloga.exe
EOF
  local unpacked
  unpacked=$(mktemp -d)
  trap 'rm -rf "$unpacked"' RETURN
  local zip=$PWD/build-windows/$name.zip
  (cd "$unpacked" && cmake -E tar xf "$zip")
  if grep -qv $'\r$' "$unpacked/$name/README.txt"; then
    echo "README.txt has a line without CR LF" >&2
    return 1
  fi
  tr -d '\r' <"$unpacked/$name/README.txt" | cmp - README.md
  cmp "$unpacked/$name/KCJ2026.txt" examples/KCJ2026.txt
}

step "tests under ASan and UBSan" sanitized_tests
if [ -f "$acceptance/run.py" ]; then
  step "shared cases" shared_cases
else
  skip "shared cases" "none at $acceptance"
fi
if [ ! -x build-test/talloga-serve ]; then
  skip "web intake in a browser" "talloga-serve not built"
elif python3 tests/serve_browser_check.py --probe >/dev/null 2>&1; then
  step "web intake in a browser" browser_intake
else
  skip "web intake in a browser" "no chromium, chromium-driver or python3-selenium"
fi
step "start-up memory limits" memory_limits
step "build without GoogleTest, stripped install" plain_build

if have x86_64-w64-mingw32-g++ && have wine; then
  step "Windows build and its tests and shared cases under wine" windows_build
else
  skip "Windows build under wine" "no mingw-w64 or wine"
fi

if have clang++; then
  step "clang++ build" clang_build
else
  skip "clang++ build" "no clang++"
fi

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if have clang++ && echo "$probe" | clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  step "fuzz run" fuzz_run
else
  skip "fuzz run" "no clang++ with its fuzzer runtime"
fi

if have dpkg-deb && have dpkg-shlibdeps && have lintian && have file; then
  step "Debian package" debian_package
  if [ "$(id -u)" != 0 ]; then
    skip "Debian package installed" "not root"
  elif dpkg-query -W talloga >/dev/null 2>&1 || [ -e /usr/bin/talloga ]; then
    skip "Debian package installed" "a talloga is installed already"
  else
    step "Debian package installed" debian_install
  fi
else
  skip "Debian package" "no dpkg-dev, lintian or file"
fi

if have x86_64-w64-mingw32-g++; then
  step "Windows zip" windows_zip
else
  skip "Windows zip" "no mingw-w64"
fi

# The names of "$@", one after the other.
names() {
  local out=$1
  shift
  for name in "$@"; do out+=", $name"; done
  echo "$out"
}

summary="$passed passed, ${#failed[@]} failed"
[ ${#failed[@]} = 0 ] || summary+=" ($(names "${failed[@]}"))"
[ ${#skipped[@]} = 0 ] || summary+=", ${#skipped[@]} skipped: $(names "${skipped[@]}")"
echo "$summary"
[ ${#failed[@]} = 0 ]
