#!/usr/bin/env python3
"""Kills きょうの くく with SIGKILL at random moments, also just after its last answer, while
the lesson and the links of its answers are being written, and checks after every kill that
the record is whole: it passes PRAGMA integrity_check, a lesson is there with all of its
answers linked to it or not at all (its answers then unlinked), and no answer points at a
lesson that is not there. The lessons run in tovik_lessonprotocol, the program's own
lesson code on its virtual clock, one chain of runs sharing one record file; the chain ends
with a lesson that must finish and be kept whole.

    lesson.py TOVIK_LESSONPROTOCOL [RUNS]    RUNS defaults to 24; TOVIK_KILL_SEED repeats a run

A killed run cannot remove its folder in the temporary folder: the runs get a temporary
folder of the test's own, which goes with it.
"""
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "lessonprotocol"))
from protocolsupport import rows  # noqa: E402

program = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 24
seed = int(os.environ.get("TOVIK_KILL_SEED", int(time.time()) % 100000))
print("killtest-lesson: seed %d (TOVIK_KILL_SEED=%d repeats it), %d runs" % (seed, seed, runs))
rng = random.Random(seed)
failures = []


def whole(record, what):
    if not Path(record).exists():
        return
    problems = []
    if rows(record, "PRAGMA integrity_check") != [("ok",)]:
        problems.append("integrity_check")
    for lesson, asked in rows(record, "SELECT id, asked FROM lesson"):
        linked = rows(record, "SELECT count(*) FROM answer WHERE lesson = %d" % lesson)[0][0]
        if linked != asked:
            problems.append("lesson %d asked %d, %d answers linked" % (lesson, asked, linked))
    dangling = rows(record, "SELECT count(*) FROM answer WHERE lesson IS NOT NULL "
                            "AND lesson NOT IN (SELECT id FROM lesson)")[0][0]
    if dangling:
        problems.append("%d answers point at no lesson" % dangling)
    if problems:
        failures.append("%s: %s" % (what, "; ".join(problems)))
        print("FAIL:", what, problems)


def lesson(record, day, kill_at):
    """One lesson; kill_at: (the answer after which, seconds after it) or None to finish."""
    proc = subprocess.Popen(
        [program, "--record", record, "--child", "1",
         "--at", "2027-01-%02dT08:00:00Z" % day],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
        bufsize=1, env=env)
    answered = 0
    killed = False
    for line in proc.stdout:
        if line.startswith("ask "):
            _, a, b = line.split()
            right = rng.random() < 0.85
            proc.stdin.write("%d %.1f\n" % (int(a) * int(b) + (0 if right else 1),
                                            rng.uniform(1, 6)))
            proc.stdin.flush()
            answered += 1
            if kill_at and answered >= kill_at[0]:
                time.sleep(kill_at[1])
                proc.send_signal(signal.SIGKILL)
                killed = True
                break
        elif line.startswith("done"):
            if kill_at:
                # After the last answer: the lesson's own write is under way or just done.
                time.sleep(kill_at[1])
                proc.send_signal(signal.SIGKILL)
                killed = True
            break
    proc.wait(timeout=120)
    return killed, proc.returncode


with tempfile.TemporaryDirectory() as scratch:
    record = str(Path(scratch) / "lessons.sqlite")
    (Path(scratch) / "tmp").mkdir()
    env = dict(os.environ, TMPDIR=str(Path(scratch) / "tmp"))
    for run in range(runs):
        # Most kills late in the lesson, many at its end, where its row is written.
        after = rng.choice([1, rng.randint(1, 80), 10 ** 6, 10 ** 6])
        delay = rng.choice([0, rng.uniform(0, 0.004), rng.uniform(0, 0.05)])
        lesson(record, 1 + run % 28, (after, delay))
        whole(record, "run %d (after answer %s, %.4f s)" % (run, after, delay))
    kept = rows(record, "SELECT count(*) FROM lesson")[0][0]
    print("killtest-lesson: %d of %d killed lessons kept whole, the others left unlinked"
          % (kept, runs))
    before = kept
    finished, status = lesson(record, 28, None)
    whole(record, "the last run")
    if status != 0 or rows(record, "SELECT count(*) FROM lesson")[0][0] != before + 1:
        failures.append("the last lesson was not kept (exit %s)" % status)

print("%d failed" % len(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
