#!/usr/bin/env bash
# Runs the shared acceptance cases against a built talloga.
#   run_acceptance.sh BINARY [run.py options...]
# The cases stand beside the project as ../shared/acceptance (or where
# TALLOGA_ACCEPTANCE points).  Without them the run is skipped with status 77,
# which CTest reports as skipped.
set -euo pipefail
binary=$(realpath "$1"); shift
project=$(cd "$(dirname "$0")/../.." && pwd)
root=${TALLOGA_ACCEPTANCE:-$project/../shared/acceptance}
if [ ! -f "$root/run.py" ] || [ ! -d "$root/cases" ]; then
  echo "acceptance cases not found at $root; skipped"
  exit 77
fi
python3 "$root/run.py" --cases "$root/cases" --impl expected=@"$root/expected" \
  --impl talloga="$binary" --jobs "${TALLOGA_JOBS:-2}" "$@" | tail -n 25
