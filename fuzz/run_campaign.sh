#!/usr/bin/env bash
# A long fuzzing campaign on every core, for the figures a one-minute run
# cannot give. Coverage-only processes (no sanitizer, so several times
# faster) share one corpus with one UBSan and one ASan+UBSan process, which
# run every input the others find. A process that stops on a finding is
# started again; at the end the executions, the coverage and the findings
# are printed.
#   fuzz/run_campaign.sh MINUTES [PROCESSES [TARGET]]
# PROCESSES: one a core by default. TARGET: talloga_fuzz (the single run,
# the default) or talloga_cross_fuzz (the sponsor run). The corpus grows in
# build-campaign/corpus (talloga_cross_fuzz: build-campaign/corpus-cross)
# from the seeds in fuzz/ and is kept for the next campaign; findings go to
# build-campaign/artifacts/ (artifacts-cross/).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:?minutes}
processes=${2:-$(nproc)}
target=${3:-talloga_fuzz}
work=build-campaign
case "$target" in
  talloga_fuzz) suffix= max_len=8192 ;;
  talloga_cross_fuzz) suffix=-cross max_len=16384 ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac
corpus=$work/corpus$suffix artifacts=$work/artifacts$suffix logs=$work/logs$suffix

declare -A sanitizers=([cov]=fuzzer-no-link [ubsan]=undefined [asan]=address,undefined)
for kind in cov ubsan asan; do
  cmake --preset fuzz -B "$work/$kind" -DTALLOGA_FUZZ_SANITIZERS="${sanitizers[$kind]}" >/dev/null
  cmake --build "$work/$kind" -j"${TALLOGA_BUILD_JOBS:-$(nproc)}" --target "$target" >/dev/null
done
mkdir -p "$corpus" "$artifacts" "$logs"
cp -n fuzz/corpus"$suffix"/* "$corpus/"
rm -f "$logs"/*
end=$(( $(date +%s) + 60 * minutes ))  # from the end of the builds

# One ASan and one UBSan process where there is room, the rest coverage-only.
kinds=(asan)
[ "$processes" -ge 2 ] && kinds+=(ubsan)
while [ "${#kinds[@]}" -lt "$processes" ]; do kinds+=(cov); done

declare -A pid runs
start() {
  local n=$1 kind=${kinds[$1]} left=$(( end - $(date +%s) ))
  [ "$left" -gt 10 ] || return 0
  runs[$n]=$(( ${runs[$n]:-0} + 1 ))
  local extra=() pin=()
  [ "$kind" = cov ] && extra=(-entropic=0)
  # The sponsor run's target keeps to one core (one thread); each process
  # is given its own.
  [ "$target" = talloga_cross_fuzz ] && command -v taskset >/dev/null && pin=(taskset -c "$(( n % $(nproc) ))")
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
    nice -n 10 "${pin[@]}" "$work/$kind/$target" -max_total_time="$left" -timeout=10 -rss_limit_mb=1536 \
      -max_len="$max_len" -reload=300 -print_final_stats=1 "${extra[@]}" -artifact_prefix="$artifacts/" \
      "$corpus" >"$logs/$kind-$n-${runs[$n]}.log" 2>&1 &
  pid[$n]=$!
}
for n in "${!kinds[@]}"; do start "$n"; done
while [ "$(date +%s)" -lt "$end" ]; do
  sleep 5
  for n in "${!kinds[@]}"; do
    if ! kill -0 "${pid[$n]:-0}" 2>/dev/null; then start "$n"; fi
  done
done
wait

# A process that stopped on a finding printed no final figures: its last
# status line counts.
executions=0
for log in "$logs"/*.log; do
  done_units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  [ -n "$done_units" ] || done_units=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
  executions=$(( executions + ${done_units:-0} ))
done
coverage() { cat "$logs"/"$1"-*.log | grep -oE 'cov: [0-9]+ ft: [0-9]+' | sort -t' ' -k2,2n | tail -n 1; }
echo "$target executions: $executions in $minutes min on $processes processes"
for kind in cov ubsan asan; do
  ls "$logs"/"$kind"-*.log >/dev/null 2>&1 && echo "coverage ($kind build): $(coverage "$kind")"
done
findings=$(find "$artifacts" -type f ! -name 'slow-unit-*' | sort)
if [ -n "$findings" ]; then
  echo "findings:"
  echo "$findings"
  exit 1
fi
echo "findings: none"
