#!/usr/bin/env python3
"""The lesson protocol driven by a script, as a simulated child's program drives it: a first
lesson into a record that does not exist yet, a second one the next day that goes on from the
first, a table heard again once its facts were forgotten, a malformed line, and an unknown
child.

    run.py PROGRAM    tovik_lessonprotocol, or tovik_bench, whose --lesson-protocol hands
                      over to it
"""
import signal
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing left in the source tree
from protocolsupport import Protocol, check, finish, right_answers, rows, scratch_folder

PROGRAM = sys.argv[1]


def grammar(lines):
    """Every line one of the protocol's, each question followed by its judgement."""
    expect_judgement = False
    for line in lines:
        words = line.split()
        if expect_judgement:
            if line not in ("right", "wrong"):
                return "after an ask: " + line
            expect_judgement = False
        elif words[0] == "ask" and len(words) == 3 and all(w.isdigit() for w in words[1:]):
            expect_judgement = True
        elif words[0] == "show" and len(words) == 2 and words[1].isdigit():
            pass
        elif words[0] == "done" and len(words) == 3 and line is lines[-1]:
            pass
        else:
            return "unexpected: " + line
    return None


with scratch_folder() as scratch:
    record = Path(scratch) / "child.sqlite"
    protocol = Protocol(PROGRAM, scratch)
    play = protocol.play

    # Usage.
    status, out, _ = protocol.run(["--help"])
    check(status == 0, "--help exits 0")
    check("--record PATH --child ID --at TIME" in out, "--help prints the usage")
    check(out.startswith("usage: %s " % Path(PROGRAM).name), "the usage names it: " + out[:60])

    # A first lesson, the third answer wrong, into a record made for it.
    status, lines, err = play(record, "2026-12-21T17:00:00Z",
                              lambda a, b, n: "%d 2.5" % (a * b + (1 if n == 2 else 0)))
    check(status == 0, "first lesson exits 0 (%s, %r)" % (status, err))
    check(grammar(lines) is None, "first lesson's lines: %s" % grammar(lines))
    check(lines[0] == "show 5", "the textbook's first table first: " + lines[0])
    judged = [l for l in lines if l in ("right", "wrong")]
    asked, right = map(int, lines[-1].split()[1:])
    check(asked == len(judged) and right == judged.count("right"), "done counts " + lines[-1])
    check(judged[2] == "wrong" and judged.count("wrong") == 1, "the wrong answer judged wrong")
    check(rows(record, "SELECT id, name FROM child") == [(1, "")], "child 1 as the program makes it")
    check(rows(record, "SELECT started_at, asked, right_count, finished, child FROM lesson")
          == [("2026-12-21T17:00:00.000Z", asked, right, 1, 1)], "the lesson row")
    answers = rows(record, "SELECT answered_at, a, b, typed, correct, lesson FROM answer ORDER BY id")
    check(len(answers) == asked, "every answer written")
    check(all(r[5] == 1 for r in answers), "every answer linked to the lesson")
    check(all("2026-12-21T17:00" <= r[0] < "2026-12-21T17:06" for r in answers),
          "answers at the lesson's virtual time")
    # Each answer 2.5 s after its question: the ms the program times them by.
    check({r[0] for r in rows(record, "SELECT ms FROM answer")} == {2500}, "answer times")

    # The next day goes on from the record: the next table of the textbook's order.
    status, lines2, err = play(record, "2026-12-22T17:00:00Z", lambda a, b, n: "%d 3" % (a * b))
    check(status == 0, "second lesson exits 0 (%r)" % err)
    shown = [l for l in lines2 if l.startswith("show")]
    order = [5, 2, 3, 4, 6, 7, 8, 9, 1]
    met = [int(l.split()[1]) for l in lines if l.startswith("show")]
    following = "show %d" % order[len(met)]
    check(shown[:1] == [following], "second lesson presents the next table, %s: %s"
          % (following, shown))
    check(rows(record, "SELECT count(*) FROM lesson WHERE finished = 1") == [(2,)], "two lessons")

    # A malformed line: exit 2, one line on standard error, the answers before it kept and
    # nothing of the broken one.
    before = rows(record, "SELECT count(*) FROM answer")[0][0]
    status, lines3, err = play(record, "2026-12-23T17:00:00Z",
                               lambda a, b, n: "%d 2" % (a * b) if n < 2 else "twelve 1.5")
    check(status == 2, "malformed line exits 2, not %s" % status)
    check(len(err.strip().splitlines()) == 1, "one line on standard error: %r" % err)
    check(not any(l.startswith("done") for l in lines3), "no done after a malformed line")
    check(rows(record, "SELECT count(*) FROM answer")[0][0] == before + 2,
          "the two answers before it written, the broken one not")
    check(rows(record, "SELECT count(*) FROM lesson") == [(2,)], "no lesson row for it")
    check(rows(record, "SELECT count(*) FROM answer WHERE lesson IS NULL") == [(2,)],
          "its answers unlinked")
    check(rows(record, "PRAGMA integrity_check") == [("ok",)], "the record is whole")

    # The 5 table learnt, then forgotten ten days later: each of its facts wrong the first
    # time it is asked that day. The next lesson starts by presenting it again.
    forgetful = Path(scratch) / "forgetful.sqlite"
    status, first, err = play(forgetful, "2026-12-01T17:00:00Z", lambda a, b, n: "%d 2" % (a * b))
    check(status == 0 and first[0] == "show 5", "forgetful child's first lesson (%r)" % err)
    missed = set()

    def forgets_the_five(a, b, n):
        if a == 5 and b not in missed:
            missed.add(b)
            return "%d 6" % (a * b + 1)
        return "%d 2" % (a * b)

    status, later, err = play(forgetful, "2026-12-11T17:00:00Z", forgets_the_five)
    check(status == 0, "lesson of the forgetting (%r)" % err)
    check(len(missed) >= 3, "the 5 table's facts came back after ten days: %s" % sorted(missed))
    check("show 5" not in later, "no table heard again before anything was forgotten")
    status, again, err = play(forgetful, "2026-12-12T17:00:00Z", lambda a, b, n: "%d 2" % (a * b))
    check(status == 0 and grammar(again) is None, "lesson after the forgetting (%r)" % err)
    check(again[0] == "show 5" and again.count("show 5") == 1,
          "the forgotten table heard again first, once: %s" % again[:3])
    check(any(l.startswith("ask 5 ") for l in again), "its facts asked after it")

    # A child the record does not have.
    status, _, err = play(record, "2026-12-23T18:00:00Z", lambda a, b, n: "1 1", child="7")
    check(status == 2 and "child 7" in err, "unknown child refused (%s, %r)" % (status, err))
    check(err.startswith(Path(PROGRAM).name + ": "), "said under its name: %r" % err)

    # Lines it cannot take, each refused in one short line on standard error that shows what
    # came: a huge line cut with its length, a NUL escaped, a time just over the longest.
    # Input that ends, and a run with no arguments, leave nothing behind either.
    huge = "1" * (50 * 1024 * 1024)
    odd = [
        ("a 50 MB line", huge, ["1111111111", "52428800 bytes"]),
        ("a NUL byte", b"12\x00 3", ["12\\x00 3"]),
        ("3600.0001 seconds", "12 3600.0001", ["after 3600.0001 seconds"]),
    ]
    for what, line, shown in odd:
        status, lines, err = play(record, "2026-12-24T17:00:00Z",
                                  lambda a, b, n: line if n == 0 else right_answers(a, b, n))
        check(status == 2, "%s exits 2, not %s" % (what, status))
        check(len(err.splitlines()) == 1 and len(err) < 300, "%s: one short line on standard "
              "error, not %d characters: %r" % (what, len(err), err[:300]))
        check(all(s in err for s in shown), "%s shown as %s: %r" % (what, shown, err[:300]))
    status, lines, err = play(record, "2026-12-24T17:00:00Z",
                              lambda a, b, n: "%d 3600" % (a * b) if n == 0 else "%d 2" % (a * b))
    check(status == 0 and lines[-1].startswith("done"), "3600 seconds is still an answer (%r)"
          % err)
    status, _, err = protocol.run(["--record", str(record), "--child", "1", "--at",
                                   "2026-12-25T17:00:00Z"])
    check(status == 2 and "input ended" in err, "input that ends: %s %r" % (status, err))
    status, _, err = protocol.run([])
    check(status == 2 and "usage" in err, "no arguments: %s" % status)
    for ending in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        status = protocol.ended_by(record, "2026-12-25T17:00:00Z", ending)
        check(status == -ending, "ended by signal %d, not %s" % (ending, status))
    status = protocol.ended_by(record, "2026-12-25T17:00:00Z", None)
    check(status == -signal.SIGPIPE, "ended by its closed output, not %s" % status)

sys.exit(finish())
