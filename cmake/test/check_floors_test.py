#!/usr/bin/env python3
"""The floor check: include rules on small planted trees, and the floor list's own errors."""

import io
import os
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_floors  # noqa: E402

FLOORS = """\
floor ground: shared types
  result_codes
floor device: the device layer
  low_level_api
floor sim sealed: the simulator
  sim
floor props: the property level
  top_level_api/props
  top_level_api/updaters
floor families: the board families
  top_level_api/boards
floor support tests: shared fakes
  testing
"""

# Files of a clean tree: each includes only its own floor and the floors below.
CLEAN = {
    "result_codes/codes.h": [],
    "low_level_api/device.h": ["result_codes/codes.h"],
    "low_level_api/board/board.h": ["low_level_api/device.h"],
    "sim/sim.h": ["low_level_api/device.h"],
    "top_level_api/props/prop.h": ["low_level_api/board/board.h"],
    "top_level_api/updaters/updater.cpp": ["top_level_api/props/prop.h"],
    "top_level_api/boards/A/family.cpp": ["top_level_api/updaters/updater.cpp"],
    "testing/fake_board.h": ["sim/sim.h", "top_level_api/boards/A/family.cpp"],
    "low_level_api/test/device_test.cpp": ["testing/fake_board.h", "low_level_api/board/board.h"],
    "top_level_api/props/test/prop_test.cpp": ["sim/sim.h", "fixture.h"],
    "top_level_api/props/test/fixture.h": [],
}


def plant(folder, files, floors):
    """A source tree below folder: the library's files with their includes, and the floor list."""
    library = pathlib.Path(folder, check_floors.LIBRARY)
    for path, includes in files.items():
        target = library / path
        target.parent.mkdir(parents=True, exist_ok=True)
        lines = []
        for included in includes:
            # A name without a folder is a header beside the file.
            name = included if "/" not in included else check_floors.PREFIX + included
            lines.append(f'#include "{name}"')
        target.write_text("#pragma once\n" + "\n".join(lines) + "\n#include <vector>\n", encoding="utf-8")
    listing = pathlib.Path(folder, "floors.txt")
    listing.write_text(floors, encoding="utf-8")
    return str(listing)


def run_check(files, extra="", floors=FLOORS):
    """(exit code, what the check printed) for a planted tree."""
    with tempfile.TemporaryDirectory() as folder:
        listing = plant(folder, files, floors + textwrap.dedent(extra))
        printed = io.StringIO()
        with redirect_stdout(printed), redirect_stderr(printed):
            code = check_floors.main(["check_floors.py", folder, listing])
        return code, printed.getvalue()


class FloorCheck(unittest.TestCase):
    def test_the_clean_tree_passes_and_says_what_it_looked_at(self):
        code, printed = run_check(CLEAN)
        self.assertEqual(code, 0, printed)
        self.assertIn(f"{len(CLEAN)} files", printed)
        self.assertIn("on 6 floors", printed)

    def test_includes_that_break_a_floor(self):
        cases = [
            # (what, file and its includes, the failure named)
            ("the device layer includes the property level",
             {"low_level_api/board/board.h": ["top_level_api/props/prop.h"]},
             "low_level_api/board/board.h:2 includes top_level_api/props/prop.h: floor device (low_level_api/board) "
             "includes floor props (top_level_api/props)"),
            ("generic code names a board family",
             {"top_level_api/updaters/updater.cpp": ["top_level_api/boards/A/family.cpp"]},
             "floor props (top_level_api/updaters) includes floor families (top_level_api/boards/A)"),
            ("a test stands on its folder's floor",
             {"low_level_api/test/device_test.cpp": ["top_level_api/props/prop.h"]},
             "low_level_api/test/device_test.cpp:2 includes top_level_api/props/prop.h: floor device (low_level_api)"),
            ("production code reaches the simulator",
             {"top_level_api/updaters/updater.cpp": ["sim/sim.h"]},
             "floor props (top_level_api/updaters) reaches the sealed floor sim (sim)"),
            ("production code includes a shared fake",
             {"top_level_api/boards/A/family.cpp": ["testing/fake_board.h"]},
             "floor families (top_level_api/boards/A) production code includes the test floor support (testing)"),
            ("a folder of no floor",
             {"api/exports.cpp": ["result_codes/codes.h"]},
             "api: a folder on no floor"),
            ("a header of no floor",
             {"sim/sim.h": ["model/tree.h"]},
             "model: a folder on no floor"),
        ]
        for what, change, failure in cases:
            with self.subTest(what):
                code, printed = run_check({**CLEAN, **change})
                self.assertEqual(code, 1, printed)
                self.assertIn(failure, printed)

    def test_exceptions_and_temporary_entries_let_their_includes_through(self):
        files = {**CLEAN,
                 "low_level_api/board/board_eeprom.cpp": ["top_level_api/props/prop.h", "sim/sim.h"],
                 "top_level_api/updaters/sim_target.cpp": ["sim/sim.h"]}
        extra = """
            exceptions:
              top_level_api/updaters/sim_target.cpp -> sim: the simulator's own target
            temporary:
              until: the property tree moves down
                low_level_api/board/board_eeprom.cpp -> top_level_api/props/prop.h
            """
        code, printed = run_check(files, extra)
        self.assertEqual(code, 1, printed)
        self.assertNotIn("prop.h:", printed)
        self.assertNotIn("sim_target.cpp", printed)
        self.assertIn("low_level_api/board/board_eeprom.cpp:3 includes sim/sim.h", printed)
        self.assertEqual(printed.count("floor check:"), 1, "an entry lets only its own include through")

    def test_an_entry_that_no_longer_occurs_fails(self):
        extra = """
            exceptions:
              * -> result_codes/gone.h: nothing includes it
            temporary:
              until: a move
                low_level_api/device.h -> result_codes/codes.h
                low_level_api/board -> top_level_api/props
            """
        code, printed = run_check(CLEAN, extra)
        self.assertEqual(code, 1, printed)
        self.assertIn("lets * -> result_codes/gone.h through, which no longer occurs", printed)
        self.assertIn("lets low_level_api/board -> top_level_api/props through, which no longer occurs", printed)
        self.assertIn("the floor list lets low_level_api/device.h -> result_codes/codes.h through", printed,
                      "a downward include needs no entry")

    def test_a_listed_folder_that_is_not_in_the_tree_fails(self):
        code, printed = run_check(CLEAN, floors=FLOORS + "  top_level_api/removed\n")
        self.assertEqual(code, 1, printed)
        self.assertIn("top_level_api/removed: listed on floor support but not in the tree", printed)

    def test_floor_lists_that_cannot_be_read(self):
        cases = [
            ("a floor twice", FLOORS + "floor device: again\n", "floor device is listed twice"),
            ("a folder twice", FLOORS + "  sim\n", "sim is on floor sim already"),
            ("an exception without reason", FLOORS + "exceptions:\n  sim -> testing\n", "says why it is allowed"),
            ("a temporary entry without its move", FLOORS + "temporary:\n  sim -> testing\n",
             "stands below the \"until: move\""),
            ("an unknown section", FLOORS + "rules:\n", "expected \"floor NAME: what\""),
            ("no floor", "exceptions:\n", "no floor listed"),
        ]
        for what, floors, failure in cases:
            with self.subTest(what):
                code, printed = run_check(CLEAN, floors=floors)
                self.assertEqual(code, 2, printed)
                self.assertIn(failure, printed)
        with redirect_stderr(io.StringIO()):
            self.assertEqual(check_floors.main(["check_floors.py"]), 2)
            self.assertEqual(check_floors.main(["check_floors.py", "/nonexistent", "/nonexistent/floors.txt"]), 2)

    def test_the_readme_table_is_the_floor_lists(self):
        with tempfile.TemporaryDirectory() as folder:
            listing = plant(folder, {**CLEAN, "sim/acq/ring.h": [], "sim/test/sim_test.cpp": []}, FLOORS)
            with open(listing, encoding="utf-8") as text:
                table = check_floors.layout_table(folder, check_floors.read_floor_list(text))
            self.assertIn("| ground | `result_codes/` | shared types |", table)
            self.assertIn("| sim (sealed) | `sim/{acq}/` | the simulator |", table, "test/ is no folder of the map")
            self.assertIn("| props | `top_level_api/props/`, `top_level_api/updaters/` |", table)
            self.assertIn("| support (tests only) | `testing/` |", table)
            self.assertLess(table.index("| ground"), table.index("| families"), "bottom up")
            readme = pathlib.Path(folder, check_floors.README)
            cases = [
                ("the list's table", f"intro\n{check_floors.TABLE_START}\n{table}\n{check_floors.TABLE_END}\n", 0,
                 "floor check: 13 files"),
                ("a drifted table",
                 f"{check_floors.TABLE_START}\n{table.replace('`sim/{acq}/`', '`sim/`')}\n{check_floors.TABLE_END}\n",
                 1, "the layout table of the floors is not the floor list's"),
                ("no table", "intro\n", 1, "the layout table of the floors is missing"),
            ]
            for what, text, expected, printed_text in cases:
                with self.subTest(what):
                    readme.write_text(text, encoding="utf-8")
                    printed = io.StringIO()
                    with redirect_stdout(printed), redirect_stderr(printed):
                        code = check_floors.main(["check_floors.py", folder, listing])
                    self.assertEqual(code, expected, printed.getvalue())
                    self.assertIn(printed_text, printed.getvalue())
            printed = io.StringIO()
            with redirect_stdout(printed):
                self.assertEqual(check_floors.main(["check_floors.py", "--table", folder, listing]), 0)
            self.assertEqual(printed.getvalue(), table + "\n")

    def test_the_script_runs_by_itself(self):
        with tempfile.TemporaryDirectory() as folder:
            listing = plant(folder, {**CLEAN, "sim/sim.h": ["top_level_api/props/prop.h"]}, FLOORS)
            checked = subprocess.run([sys.executable, check_floors.__file__, folder, listing],
                                     capture_output=True, text=True, check=False)
        self.assertEqual(checked.returncode, 1, checked.stdout + checked.stderr)
        self.assertIn("sim/sim.h:2 includes top_level_api/props/prop.h: floor sim (sim) includes floor props",
                      checked.stderr)


if __name__ == "__main__":
    unittest.main()
