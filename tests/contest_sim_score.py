#!/usr/bin/env python3
"""The simulator's score measures something or fails: a figure of an empty
set prints "no case" and misses its goal, so that a check which scored
nothing cannot pass; a small contest that meets every goal still passes.
   contest_sim_score.py CONTEST_SIM"""
import json
import os
import subprocess
import sys
import tempfile

sim = os.path.abspath(sys.argv[1])


def used(final_qsos, lines, final):
    """One used log, as the truth's files and the results' logs: lines are
    (truth, worked_sent_log, verdict)."""
    truth = {"file": "A.txt", "call": "JA1AAA", "status": "used", "final_qsos": final_qsos,
             "qsos": [{"line": n + 2, "truth": t, "worked_sent_log": w} for n, (t, w, _) in enumerate(lines)]}
    result = {"file": "A.txt", "status": "used", "final": {"qsos": final},
              "qsos": [{"line": n + 2, "verdict": v} for n, (_, _, v) in enumerate(lines)]}
    return [truth], [result]


NOTHING_SCORED = (
    "found of the wrong QSOs (station sent a log): no case, goal 99.5%\n"
    "removed QSOs truly wrong: no case, goal 99.5%; of the same kind: no case\n")

# name, truth files, result logs, exit status, output
CASES = [
    ("no log at all", [], [], 1,
     "logs used 0, good QSOs 0, wrong QSOs whose station sent a log 0\n" + NOTHING_SCORED +
     "good QSOs removed: no case, goal at most 0.1%\n"
     "logs with the exact final QSO count: no case, goal 95%\n"
     "a goal was missed\n"),
    ("a log without a mistake: no wrong QSO to find, none removed",
     *used(2, [("good", True, "ok"), ("good", True, "ok")], 2), 1,
     "logs used 1, good QSOs 2, wrong QSOs whose station sent a log 0\n" + NOTHING_SCORED +
     "good QSOs removed: 0.000% (0 of 2), goal at most 0.1%\n"
     "logs with the exact final QSO count: 100.00% (1 of 1), goal 95%\n"
     "a goal was missed\n"),
    ("a log of mistakes only: no good QSO to keep",
     *used(0, [("nil", True, "nil")], 0), 1,
     "logs used 1, good QSOs 0, wrong QSOs whose station sent a log 1\n"
     "found of the wrong QSOs (station sent a log): 100.00% (1 of 1), goal 99.5%\n"
     "removed QSOs truly wrong: 100.00% (1 of 1), goal 99.5%; of the same kind: 100.00%\n"
     "good QSOs removed: no case, goal at most 0.1%\n"
     "logs with the exact final QSO count: 100.00% (1 of 1), goal 95%\n"
     "a goal was missed\n"),
    ("every goal met: one good QSO kept, one busted call found",
     *used(1, [("good", True, "ok"), ("busted_call", True, "busted_call")], 1), 0,
     "logs used 1, good QSOs 1, wrong QSOs whose station sent a log 1\n"
     "found of the wrong QSOs (station sent a log): 100.00% (1 of 1), goal 99.5%\n"
     "removed QSOs truly wrong: 100.00% (1 of 1), goal 99.5%; of the same kind: 100.00%\n"
     "good QSOs removed: 0.000% (0 of 1), goal at most 0.1%\n"
     "logs with the exact final QSO count: 100.00% (1 of 1), goal 95%\n"
     "every goal met\n"),
]

failures = 0
with tempfile.TemporaryDirectory() as scratch:
    truth_path, results_path = os.path.join(scratch, "truth.json"), os.path.join(scratch, "results.json")
    for name, files, logs, status, output in CASES:
        with open(truth_path, "w", encoding="utf-8") as f:
            json.dump({"files": files}, f)
        with open(results_path, "w", encoding="utf-8") as f:
            json.dump({"logs": logs}, f)
        run = subprocess.run([sim, "score", truth_path, results_path, "--check"], capture_output=True)
        got = run.stdout.decode("utf-8", "replace")
        if run.returncode != status or got != output:
            print(f"{name}: status {run.returncode} (expected {status})\n{got}--- expected\n{output}")
            failures += 1
print(f"{len(CASES) - failures} of {len(CASES)} cases as expected")
sys.exit(1 if failures else 0)
