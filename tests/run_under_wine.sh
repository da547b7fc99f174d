#!/usr/bin/env bash
# Runs the tests of a cross-built Windows build under wine: its unit tests,
# the page compared with a Linux build's (with TALLOGA_LINUX_BINARY), then the
# shared acceptance cases against its talloga.exe.
#   run_under_wine.sh BUILD_DIR [run.py options...]
# The wine prefix lives in BUILD_DIR and is made once.  One wineserver is kept
# for the whole run, and wine's own services are started before the cases, so
# that no case waits for them or finds its output pipes held open by them.
set -euo pipefail
build=$(cd "$1" && pwd); shift
project=$(cd "$(dirname "$0")/.." && pwd)

export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
# When a server runs already, it serves this run.
wineserver -p 2>/dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init </dev/null >/dev/null 2>&1
fi
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

# Now and then wine fails to start a program at all (no output, at once);
# such a test is run again, and a test that fails for real fails each time.
ctest --test-dir "$build" --output-on-failure -j "${TALLOGA_JOBS:-4}" --repeat until-pass:3

# The page has the same bytes as the one a Linux build makes of the same log,
# when such a build is named (TALLOGA_LINUX_BINARY).
if [ -n "${TALLOGA_LINUX_BINARY:-}" ] && [ ! -x "$TALLOGA_LINUX_BINARY" ]; then
  echo "no Linux build at $TALLOGA_LINUX_BINARY: the page is not compared"
elif [ -n "${TALLOGA_LINUX_BINARY:-}" ]; then
  linux=$(cd "$(dirname "$TALLOGA_LINUX_BINARY")" && pwd)/$(basename "$TALLOGA_LINUX_BINARY")
  pages=$(mktemp -d)
  for options in "" "-EN" "-KCWA" "-VU -O"; do
    for side in linux windows; do
      rm -rf "$pages/$side" && mkdir "$pages/$side" && cp "$project/examples/KCJ2026.txt" "$pages/$side/"
    done
    # shellcheck disable=SC2086  # the options are words
    (cd "$pages/linux" && "$linux" KCJ2026 -HTML -Y -! $options </dev/null >/dev/null)
    # shellcheck disable=SC2086
    (cd "$pages/windows" && wine "$build/talloga.exe" KCJ2026 -HTML -Y -! $options </dev/null >/dev/null)
    if ! cmp "$pages/linux/KCJ2026.html" "$pages/windows/KCJ2026.html"; then
      echo "the page differs under wine (options: ${options:-none})" >&2
      rm -rf "$pages"
      exit 1
    fi
  done
  rm -rf "$pages"
  echo "the page has the same bytes under wine"
fi

root=${TALLOGA_ACCEPTANCE:-$project/../shared/acceptance}
if [ ! -f "$root/run.py" ] || [ ! -d "$root/cases" ]; then
  echo "acceptance cases not found at $root; skipped"
  exit 0
fi
# The names of these cases mean something else on Windows: a "\" or UTF-8
# bytes in a name, POSIX absolute paths, and a name ending in a dot (Windows
# drops that dot, so "LOG." is the file LOG there).
cd "$project"
run_cases() {
  python3 "$root/run.py" --cases "$root/cases" --impl expected=@"$root/expected" \
    --impl talloga="wine $build/talloga.exe" --jobs "${TALLOGA_JOBS:-4}" \
    --skip-unsure backslash_name,utf8_name \
    --skip-variant abs_path,abs_missing,abs_double,trailing_dot "$@"
}
log="$build/acceptance.log"
if run_cases "$@" >"$log" 2>&1; then
  tail -n 1 "$log"
  exit 0
fi
# The cases that failed run once more, for the same reason as the tests.
failed=$(sed -n 's/^FAIL \(case-[0-9]*\).*/\1/p' "$log" | paste -sd, -)
tail -n 25 "$log"
[ -n "$failed" ] || exit 1
echo "running again: $failed"
run_cases --only "$failed" "$@" | tail -n 25
