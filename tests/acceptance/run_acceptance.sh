#!/usr/bin/env bash
# Runs the shared acceptance cases against a built talloga.
#   run_acceptance.sh BINARY [run.py options...]
# The case tree is copied first, and the reports that a case wants to stand
# as links to /dev/full are made into such links again (a copy of the tree
# turns them into plain files).
set -euo pipefail
binary=$(realpath "$1"); shift
here=$(cd "$(dirname "$0")" && pwd)
root=${TALLOGA_ACCEPTANCE:-}
if [ -z "$root" ]; then
  for candidate in "$here/../../../shared/acceptance" /work/shared/acceptance; do
    if [ -f "$candidate/run.py" ]; then root=$candidate; break; fi
  done
fi
if [ -z "$root" ] || [ ! -f "$root/run.py" ]; then
  echo "acceptance cases not found; skipped"
  exit 0
fi
root=$(cd "$root" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/cases" "$work/cases"
chmod -R u+w "$work/cases"
python3 - "$work/cases" <<'PY'
import json, os, sys
cases = sys.argv[1]
for name in sorted(os.listdir(cases)):
    meta_path = os.path.join(cases, name, "meta.json")
    if not os.path.exists(meta_path):
        continue
    meta = json.load(open(meta_path, encoding="utf-8"))
    stem = meta.get("log", "")
    stem = stem[: stem.rfind(".")] if "." in os.path.basename(stem) else stem
    for item in meta.get("present", []):
        ext, _, kind = item.partition(":")
        if kind != "devfull":
            continue
        path = os.path.join(cases, name, "files", stem + ext)
        if os.path.lexists(path):
            os.remove(path)
        os.symlink("/dev/full", path)
PY
python3 "$root/run.py" --cases "$work/cases" --impl expected=@"$root/expected" \
  --impl talloga="$binary" --jobs "${TALLOGA_JOBS:-2}" "$@" | tail -n 25
