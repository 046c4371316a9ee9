"""What the lesson protocol's scripts share: playing a lesson as a simulated child's program
does, reading the record back, and checking that a run leaves its temporary folder as it
found it."""
import os
import resource
import signal
import sqlite3
import subprocess
import tempfile
from pathlib import Path

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def finish():
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


class Protocol:
    """The protocol program, run with a temporary folder of its own: after each run that
    folder must be empty again, whatever way the run ended."""

    def __init__(self, program, scratch):
        # The bench is asked as it always was, with its option first; it hands over.
        self.command = [program] + (["--lesson-protocol"] if Path(program).name == "tovik_bench"
                                    else [])
        self.tmp = Path(scratch) / "tmp"
        self.tmp.mkdir()
        runtime = Path(scratch) / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = dict(os.environ, TMPDIR=str(self.tmp), XDG_RUNTIME_DIR=str(runtime))

    def left_behind(self):
        return sorted(p.name for p in self.tmp.iterdir())

    def run(self, args, stdin=b""):
        """A run with its whole input given at once; returns (status, stdout, stderr)."""
        done = subprocess.run(self.command + args, input=stdin, capture_output=True,
                              env=self.env, timeout=120)
        check(self.left_behind() == [], "%s left %s in the temporary folder"
              % (" ".join(args[:2]), self.left_behind()))
        return done.returncode, done.stdout.decode(errors="replace"), \
            done.stderr.decode(errors="replace")

    def ended_by(self, record, at, ending):
        """A lesson sent the signal ending while it waits for its first answer, or with
        ending None, its output closed before its first answer is judged; returns its
        status."""
        proc = subprocess.Popen(
            self.command + ["--record", str(record), "--child", "1", "--at", at],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            env=self.env)
        for raw in proc.stdout:
            if raw.startswith(b"ask "):
                break
        if ending is None:
            proc.stdout.close()
            proc.stdin.write(b"15 1\n")
            proc.stdin.flush()
        else:
            proc.send_signal(ending)
        proc.wait(timeout=60)
        proc.stdin.close()
        proc.stdout.close()
        check(self.left_behind() == [], "a lesson ended by %s left %s in the temporary folder"
              % (ending or "its closed output", self.left_behind()))
        return proc.returncode

    def play(self, record, at, answer, child="1", file_limit=None):
        """One lesson; answer(a, b, n) gives the input line (str or bytes) for the n-th
        question (from 0). file_limit: the largest file it may write, in bytes, as a disk
        that fills."""
        def limited():
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))

        proc = subprocess.Popen(
            self.command + ["--record", str(record), "--child", child, "--at", at],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=self.env,
            bufsize=0, preexec_fn=limited if file_limit else None)
        lines = []
        asked = 0
        for raw in proc.stdout:
            line = raw.decode().rstrip("\n")
            lines.append(line)
            if line.startswith("ask "):
                _, a, b = line.split()
                reply = answer(int(a), int(b), asked)
                reply = reply if isinstance(reply, bytes) else reply.encode()
                try:
                    proc.stdin.write(reply + b"\n")
                    proc.stdin.flush()
                except BrokenPipeError:
                    break
                asked += 1
        proc.stdin.close()
        err = proc.stderr.read().decode(errors="replace")
        proc.wait(timeout=120)
        check(self.left_behind() == [], "a lesson left %s in the temporary folder"
              % self.left_behind())
        return proc.returncode, lines, err


def rows(record, sql):
    # Closed at once: the program takes the file for itself.
    db = sqlite3.connect(record)
    try:
        return db.execute(sql).fetchall()
    finally:
        db.close()


def right_answers(a, b, n):
    return "%d 2" % (a * b)


def scratch_folder():
    return tempfile.TemporaryDirectory()
