#!/usr/bin/env python3
"""Records a lesson cannot simply go into, given to the lesson protocol: one written by a newer
tovik, a damaged one, one that is not a database, one another copy holds, a disk that fills
during the lesson, a folder and a path in a missing folder. The protocol works on the file it
was given as the program works on its own (sets it aside beside it and begins a new record
there, with the answers that could still be read of a damaged one), or refuses with a
non-zero status; never does it play a lesson into a record of its own and say done. No run
leaves anything in the temporary folder.

    records.py PROGRAM    tovik_lessonprotocol
"""
import sqlite3
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # nothing left in the source tree
from protocolsupport import Protocol, check, finish, right_answers, rows, scratch_folder

PROGRAM = sys.argv[1]


def lesson_kept(protocol, record, at, what):
    """Plays a lesson into record; True when it ended done with its answers in the file."""
    status, lines, err = protocol.play(record, at, right_answers)
    check(status == 0 and lines and lines[-1].startswith("done"),
          "%s: the lesson ends done (%s, %r)" % (what, status, err))
    if status != 0:
        return False, err
    asked = int(lines[-1].split()[1])
    check(rows(record, "SELECT asked, finished FROM lesson WHERE started_at = '%s'"
               % at.replace("Z", ".000Z")) == [(asked, 1)], "%s: its lesson row in the file" % what)
    check(rows(record, "SELECT count(*) FROM answer WHERE lesson = (SELECT id FROM lesson WHERE "
               "started_at = '%s')" % at.replace("Z", ".000Z")) == [(asked,)],
          "%s: its answers in the file" % what)
    check(rows(record, "PRAGMA user_version") == [(current,)],
          "%s: the file is a current record" % what)
    return True, err


def set_aside(record):
    return sorted(record.parent.glob(record.name + ".broken-*"))


with scratch_folder() as scratch:
    folder = Path(scratch)
    protocol = Protocol(PROGRAM, scratch)

    # A record of the first lessons, copied for each case below.
    first = folder / "first.sqlite"
    status, lines, err = protocol.play(first, "2026-12-21T17:00:00Z", right_answers)
    check(status == 0, "the first lesson (%r)" % err)
    first_answers = rows(first, "SELECT count(*) FROM answer")[0][0]
    # The schema the program writes, as its first record has it.
    current = rows(first, "PRAGMA user_version")[0][0]

    # Written by a newer tovik: set aside whole, as it was, and a new record begins in its
    # place with the lesson in it.
    newer = folder / "newer.sqlite"
    newer.write_bytes(first.read_bytes())
    db = sqlite3.connect(newer)
    db.execute("PRAGMA user_version = %d" % (current + 1))
    db.commit()
    db.close()
    kept, err = lesson_kept(protocol, newer, "2026-12-22T17:00:00Z", "a newer tovik's record")
    aside = set_aside(newer)
    check(len(aside) == 1, "the newer record set aside beside it: %s" % aside)
    if aside:
        check(rows(aside[0], "PRAGMA user_version") == [(current + 1,)]
              and rows(aside[0], "SELECT count(*) FROM answer") == [(first_answers,)],
              "the newer record kept as it was")
    check("newer tovik" in err and "set aside" in err, "said on standard error: %r" % err)

    # Damaged: a page of an index of its answers overwritten, so that every answer can still
    # be read. They go into the new record with the lesson; the damaged file is set aside.
    damaged = folder / "damaged.sqlite"
    data = bytearray(first.read_bytes())
    page = rows(first, "PRAGMA page_size")[0][0]
    index = rows(first, "SELECT rootpage FROM sqlite_master WHERE name = 'answer_by_child_time'")
    at = (index[0][0] - 1) * page
    data[at:at + 64] = b"\xff" * 64
    damaged.write_bytes(bytes(data))
    kept, err = lesson_kept(protocol, damaged, "2026-12-22T17:00:00Z", "a damaged record")
    check(len(set_aside(damaged)) == 1, "the damaged record set aside beside it")
    check("is damaged" in err, "the damage said on standard error: %r" % err)
    if kept:
        check(rows(damaged, "SELECT count(*) FROM answer WHERE answered_at < '2026-12-22'")
              == [(first_answers,)], "the damaged record's answers in the new one")

    # Not a database at all.
    text = folder / "notes.sqlite"
    text.write_text("not a record\n" * 100)
    lesson_kept(protocol, text, "2026-12-22T17:00:00Z", "a file that is not a database")
    aside = set_aside(text)
    check(len(aside) == 1 and aside[0].read_text() == "not a record\n" * 100,
          "the text file set aside as it was")

    # Held by another copy: refused, the file untouched.
    held = folder / "held.sqlite"
    held.write_bytes(first.read_bytes())
    holder = sqlite3.connect(held)
    holder.execute("BEGIN EXCLUSIVE")
    status, lines, err = protocol.play(held, "2026-12-22T17:00:00Z", right_answers)
    holder.rollback()
    holder.close()
    check(status == 1 and not any(l.startswith("done") for l in lines),
          "a record in use refused with exit 1, not %s: %r" % (status, err))
    check(held.read_bytes() == first.read_bytes() and not set_aside(held),
          "the record in use untouched")

    # A disk that fills during the lesson: the record gives up, and the lesson is refused
    # rather than said done.
    full = folder / "full.sqlite"
    status, lines, err = protocol.play(full, "2026-12-22T17:00:00Z", right_answers,
                                       file_limit=100 * 1024)
    check(status == 1 and not any(l.startswith("done") for l in lines),
          "a lesson the record could not keep refused with exit 1, not %s: %r" % (status, err))
    check("could not be kept whole" in err, "said so: %r" % err)

    # A folder, and a path in a folder that is not there: messages of their own.
    status, _, err = protocol.run(["--record", str(folder), "--child", "1",
                                   "--at", "2026-12-22T17:00:00Z"])
    check(status == 2 and "is a folder" in err and "child" not in err,
          "a folder refused: %s %r" % (status, err))
    missing = folder / "nowhere" / "child.sqlite"
    status, _, err = protocol.run(["--record", str(missing), "--child", "1",
                                   "--at", "2026-12-22T17:00:00Z"])
    check(status == 2 and "no folder" in err and "child 1" not in err,
          "a missing folder refused: %s %r" % (status, err))
    check(not missing.parent.exists(), "the missing folder not made")

sys.exit(finish())
