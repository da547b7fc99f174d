#!/usr/bin/env bash
# The cross-check measured on a simulated contest: every goal of its
# accuracy must be met, and one core gives the results all cores give.
#   cross_accuracy.sh TALLOGA CONTEST_SIM [SEED [STATIONS [RULES]]]
# RULES: original (the default) or 2021, the contest simulator's --rules.
set -euo pipefail
talloga=$1 sim=$2 seed=${3:-7} stations=${4:-120} rules=${5:-original}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$sim" write "$scratch/contest" "$scratch/truth.json" --seed "$seed" --stations "$stations" --rules "$rules"
"$talloga" -CROSS "$scratch/contest" -Y -! </dev/null >"$scratch/console" || {
  echo "the cross-check ended with status $?"; tail -20 "$scratch/console"; exit 1; }
"$sim" score "$scratch/truth.json" "$scratch/contest-results/results.json" --check
# On one core the same bytes: the threads change nothing but the time.
if command -v taskset >/dev/null && [ "$(nproc)" -gt 1 ]; then
  mv "$scratch/contest-results" "$scratch/all-cores"
  taskset -c 0 "$talloga" -CROSS "$scratch/contest" -Y -! </dev/null >"$scratch/console-one-core"
  cmp "$scratch/console" "$scratch/console-one-core"
  diff -r "$scratch/all-cores" "$scratch/contest-results"
fi
