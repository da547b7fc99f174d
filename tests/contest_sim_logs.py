#!/usr/bin/env python3
"""The simulator's logs are what it says they are: a single run of each log
accepts every QSO line but the dupes it planted, rejects those as DUPE!!,
and those a whole clock off puts outside the window as T.OVER, and reads
its format; the file that is no log is refused.
   contest_sim_logs.py TALLOGA CONTEST_SIM"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

talloga, sim = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
failures = 0
with tempfile.TemporaryDirectory() as scratch:
    contest, truth_path = os.path.join(scratch, "contest"), os.path.join(scratch, "truth.json")
    subprocess.run([sim, "write", contest, truth_path, "--seed", "11", "--stations", "40"], check=True)
    truth = json.load(open(truth_path, encoding="utf-8"))
    for entry in truth["files"]:
        run_dir = os.path.join(scratch, "run-" + entry["file"])
        os.mkdir(run_dir)
        shutil.copy(os.path.join(contest, entry["file"]), run_dir)
        out = subprocess.run([talloga, entry["file"], "-Y", "-!", "-EN"], cwd=run_dir,
                             capture_output=True).stdout.decode("latin-1")
        if entry["status"] == "not_a_log":
            if re.search(r"QSO\(s\) accept", out):
                print(f"{entry['file']}: read as a log")
                failures += 1
            continue
        accepted = re.search(r"(\d+) QSO\(s\) accept", out)
        # What a single run rejects: the planted dupes, and where a whole
        # clock is off the lines it puts outside the window.
        qsos = entry.get("qsos", [])
        dupes = sum(1 for q in qsos if q.get("single_run") == "DUPE!!")
        late = sum(1 for q in qsos if q.get("single_run") == "T.OVER")
        lines = len(qsos)
        if entry["status"] == "replaced":
            continue
        want = lines - dupes - late
        got = int(accepted.group(1)) if accepted else -1
        rejected = len(re.findall(r"====>", out))
        if got != want or rejected != dupes + late or out.count("DUPE!!") != dupes or out.count("T.OVER") != late:
            print(f"{entry['file']} ({entry['format']}): accepted {got}, expected {want}; "
                  f"rejected {rejected}, planted dupes {dupes}, outside the window {late}")
            print(out[-600:])
            failures += 1
print(f"{len(truth['files'])} files, {failures} not as planned")
sys.exit(1 if failures else 0)
