#!/usr/bin/env python3
"""The include check on small trees of its own: one that stands, one where a drill includes the
main window without being allowed to, one with an arrow up the layers, and more of each."""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # nothing left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import arrows  # noqa: E402

# A house that stands: the program's start, the drill procedures and the stage working the
# main window, which calls the drill procedures back; the tests and the bench include it
# freely.
STANDING = {
    "main.cpp": ['windows/main/form1.h', 'drill/tovikbas.h'],
    "windows/main/form1.h": ['drill/tovikbas.h', 'windows/elements/elements.h'],
    "windows/main/form1.cpp": ['form1.h', 'drill/exercises/timedtest.h'],
    "windows/elements/elements.h": ['platform/pacing.h'],
    "drill/tovikbas.h": ['drill/rules/factrule.h'],
    "drill/tovikbas.cpp": ['tovikbas.h', 'windows/main/form1.h'],
    "drill/stage.h": [],
    "drill/stage.cpp": ['stage.h', 'windows/main/form1.h'],
    "drill/stagequestions.cpp": ['windows/main/form1.h'],
    "drill/form1stage.cpp": ['windows/main/form1.h'],
    "drill/exercises/timedtest.h": [],
    "drill/exercises/timedtest.cpp": ['timedtest.h', 'drill/stage.h', 'drill/tovikbas.h'],
    "drill/rules/factrule.h": ['<QString>'],
    "platform/pacing.h": [],
    "platform/record/recordfile.h": ['drill/rules/factrule.h'],
    "tests/tst_form1.cpp": ['windows/main/form1.h'],
    "tests/tools/lessonprotocol/lessonprotocol.cpp": ['windows/main/form1.h', 'drill/tovikbas.h'],
    "bench/tovik_bench.cpp": ['windows/main/form1.h', 'platform/record/recordfile.h'],
}


def tree(root, files):
    for path, targets in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            for target in targets:
                f.write(f"#include <{target[1:-1]}>\n" if target.startswith("<")
                        else f'#include "{target}"\n')


def check(files):
    """The check's exit status and its faults, for a tree of these files."""
    with tempfile.TemporaryDirectory() as root:
        tree(root, files)
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            status = arrows.main(["arrows.py", root])
        return status, err.getvalue()


class IncludeCheck(unittest.TestCase):
    def test_the_standing_house_passes(self):
        status, faults = check(STANDING)
        self.assertEqual((status, faults), (0, ""))

    def test_faults(self):
        cases = [
            # (what, files changed or added, a word the fault says)
            ("a practice of drill/ includes the main window",
             {"drill/practice.cpp": ['windows/main/form1.h']}, "drill/practice.cpp includes"),
            ("an exercise includes it instead of asking the stage",
             {"drill/exercises/timedtest.cpp": ['timedtest.h', 'windows/main/form1.h']},
             "drill/exercises/timedtest.cpp includes"),
            ("a header of drill/ includes it, beside a procedure that may",
             {"drill/tovikbas.h": ['windows/main/form1.h']}, "drill/tovikbas.h includes"),
            ("a stage in a folder below drill/ is not the stage",
             {"drill/rules/stageplan.cpp": ['windows/main/form1.h']}, "drill/rules/stageplan.cpp"),
            ("platform includes it",
             {"platform/sound.cpp": ['windows/main/form1.h']}, "platform/sound.cpp includes"),
            ("an arrow up: platform includes an element",
             {"platform/sound.cpp": ['windows/elements/elements.h']},
             "platform -> windows/elements runs up"),
            ("an arrow up: the rules include the drills",
             {"drill/rules/factrule.h": ['drill/tovikbas.h']}, "drill/rules -> drill runs up"),
            ("an arrow up: the rules include the pacing",
             {"drill/rules/factrule.h": ['platform/pacing.h']},
             "drill/rules -> platform runs up"),
            ("a folder in no layer",
             {"windows/sky/cloud.cpp": ['platform/pacing.h']}, "windows/sky is in no layer"),
            ("a tool of the tests in no layer",
             {"tests/tools/other/other.cpp": ['drill/tovikbas.h']},
             "tests/tools/other is in no layer"),
        ]
        for what, change, said in cases:
            with self.subTest(what):
                status, faults = check({**STANDING, **change})
                self.assertEqual(status, 1, faults)
                self.assertIn(said, faults)

    def test_allowed_patterns_stay_within_one_folder(self):
        self.assertTrue(arrows.matches("drill/stagequestions.cpp", "drill/stage*.cpp"))
        self.assertFalse(arrows.matches("drill/stage/questions.cpp", "drill/stage*.cpp"))
        self.assertFalse(arrows.matches("drill/exercises/x/y.cpp", "drill/exercises/*.cpp"))


if __name__ == "__main__":
    unittest.main()
