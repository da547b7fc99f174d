#!/usr/bin/env python3
"""The simulator's score measures something or fails: a figure of an empty
set prints "no case" and misses its goal, so that a check which scored
nothing cannot pass; a small contest that meets every goal still passes;
under the rules from 2021 a final score and the rules named count too.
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
    result = {"file": "A.txt", "call": "JA1AAA", "status": "used", "final": {"qsos": final},
              "qsos": [{"line": n + 2, "verdict": v} for n, (_, _, v) in enumerate(lines)]}
    return [truth], [result]


def scored(want, got, rules):
    """One used log of a contest under the rules from 2021, its final score
    (points, multipliers, score) in the truth and in the results, whose
    rules line is rules (None: none)."""
    files, logs = used(1, [("good", True, "ok"), ("busted_call", True, "busted_call")], 1)
    files[0]["final_score"] = dict(zip(("points", "multipliers", "score"), want))
    logs[0]["final"].update(zip(("points", "multipliers", "score"), got))
    return {"rules": "2021", "files": files}, {"logs": logs, **({"rules": rules} if rules else {})}


SCORED_FIGURES = (
    "logs used 1, good QSOs 1, wrong QSOs whose station sent a log 1\n"
    "found of the wrong QSOs (station sent a log): 100.00% (1 of 1), goal 99.5%\n"
    "removed QSOs truly wrong: 100.00% (1 of 1), goal 99.5%; of the same kind: 100.00%\n"
    "good QSOs removed: 0.000% (0 of 1), goal at most 0.1%\n"
    "logs with the exact final QSO count: 100.00% (1 of 1), goal 95%\n")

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

# A log whose whole clock is 9 hours behind: its offset must be found to the minute.
CLOCK_FILES, CLOCK_LOGS = used(1, [("good", True, "ok"), ("busted_call", True, "busted_call")], 1)
CLOCK_FILES[0]["clock"] = -540
CLOCK_LOGS[0]["clock_offset_minutes"] = -539
CASES.append(("a whole clock off, found a minute wrong", CLOCK_FILES, CLOCK_LOGS, 1,
              "logs used 1, good QSOs 1, wrong QSOs whose station sent a log 1\n"
              "found of the wrong QSOs (station sent a log): 100.00% (1 of 1), goal 99.5%\n"
              "removed QSOs truly wrong: 100.00% (1 of 1), goal 99.5%; of the same kind: 100.00%\n"
              "good QSOs removed: 0.000% (0 of 1), goal at most 0.1%\n"
              "logs with the exact final QSO count: 100.00% (1 of 1), goal 95%\n"
              "hard cases: 1 logs with a whole clock off, 0 of them found to the minute; their QSOs judged as the "
              "truth: 100.00% (2 of 2); receivers of a sender's slip judged as the truth: no case\n"
              "a goal was missed\n"))

# name, truth, results, exit status, output: a whole truth and results each
SCORED_CASES = [
    ("the rules from 2021: a QSO of 2 points, one multiplier, as the truth has it",
     *scored((2, 1, 2), (2, 1, 2), "KCJ rules from 2021"), 0,
     SCORED_FIGURES + "logs with the exact final score: 100.00% (1 of 1), goal 95%\n"
     "every goal met\n"),
    ("a final score of other points is no exact one",
     *scored((2, 1, 2), (1, 1, 1), "KCJ rules from 2021"), 1,
     SCORED_FIGURES + "logs with the exact final score: 0.00% (0 of 1), goal 95%\n"
     "a goal was missed\n"),
    ("results under other rules than the contest's",
     *scored((2, 1, 2), (2, 1, 2), None), 1,
     'rules applied: "", expected "KCJ rules from 2021"\n' + SCORED_FIGURES +
     "logs with the exact final score: 100.00% (1 of 1), goal 95%\n"
     "a goal was missed\n"),
]

failures = 0
with tempfile.TemporaryDirectory() as scratch:
    truth_path, results_path = os.path.join(scratch, "truth.json"), os.path.join(scratch, "results.json")
    for name, truth, results, status, output in [(n, {"files": f}, {"logs": l}, st, o) for n, f, l, st, o in CASES] + SCORED_CASES:
        with open(truth_path, "w", encoding="utf-8") as f:
            json.dump(truth, f)
        with open(results_path, "w", encoding="utf-8") as f:
            json.dump(results, f)
        run = subprocess.run([sim, "score", truth_path, results_path, "--check"], capture_output=True)
        got = run.stdout.decode("utf-8", "replace")
        if run.returncode != status or got != output:
            print(f"{name}: status {run.returncode} (expected {status})\n{got}--- expected\n{output}")
            failures += 1
print(f"{len(CASES) + len(SCORED_CASES) - failures} of {len(CASES) + len(SCORED_CASES)} cases as expected")
sys.exit(1 if failures else 0)
