#!/bin/sh
# Simulates a contest from a seed, cross-checks it and scores the results
# against the truth; fails when any accuracy goal is missed.
#   cross_check_goals.sh TALLOGA CONTEST_SIM [SEED [STATIONS]]
set -e
talloga=$1 sim=$2 seed=${3:-7} stations=${4:-150}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$sim" write "$scratch/contest" "$scratch/truth.json" --seed "$seed" --stations "$stations"
(cd "$scratch" && "$talloga" -CROSS contest -Y -! -EN </dev/null >/dev/null)
"$sim" score "$scratch/truth.json" "$scratch/contest-results/results.json" --check
