#!/usr/bin/env python3
"""The property-name check on small planted trees."""

import pathlib
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_prop_names  # noqa: E402

LIB = check_prop_names.LIBRARY + "/"
NAMES = 'namespace n {\ninline constexpr char aiused[] = "Used";\ninline constexpr char airange[] = "range";\n}\n'
ROWS = 'constexpr Row kRows[] = {{.name = "scandescriptor"}, {.name = n::airange}};\n'


def plant(folder, files):
    for path, text in files.items():
        target = pathlib.Path(folder, path)
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")


def spelled_twice(files):
    with tempfile.TemporaryDirectory() as folder:
        plant(folder, files)
        return check_prop_names.names_spelled_twice(folder)


BASE = {
    LIB + "top_level_api/PropertyXML/ai_property_names.h": NAMES,
    LIB + "top_level_api/channels/ai_props/ai_descriptors.cpp": ROWS,
}


def with_file(path, text, base=BASE):
    files = dict(base)
    files[path] = text
    return files


class CheckPropNames(unittest.TestCase):
    def test_names_come_from_names_headers_rows_and_the_public_header(self):
        names, twice = spelled_twice(BASE)
        self.assertEqual(names, {"Used", "range", "scandescriptor"})
        self.assertEqual(twice, {})
        public = 'namespace hxcor_item {\ninline constexpr char BoardName[] = "BoardName";\n}\n'
        names, _ = spelled_twice(with_file(check_prop_names.PUBLIC_HEADER, public))
        self.assertIn("BoardName", names)

    def test_a_second_spelling_is_listed_with_both_files(self):
        files = with_file(LIB + "top_level_api/hwtest/balance/map.cpp",
                          'read(target, "range");\nread(target, "scandescriptor");\n')
        _, twice = spelled_twice(files)
        self.assertEqual(twice["range"], [LIB + "top_level_api/PropertyXML/ai_property_names.h",
                                          LIB + "top_level_api/hwtest/balance/map.cpp"])
        self.assertEqual(twice["scandescriptor"], [LIB + "top_level_api/channels/ai_props/ai_descriptors.cpp",
                                                   LIB + "top_level_api/hwtest/balance/map.cpp"])

    def test_every_spelling_the_dispatch_takes_for_the_name_counts(self):
        public = 'namespace hxcor_item {\ninline constexpr char BoardName[] = "BoardName";\n}\n'
        cases = [
            ("another letter case", LIB + "top_level_api/src/b.cpp", 'f("USED");\n', "Used"),
            ("adjacent literals", LIB + "top_level_api/src/b.cpp", 'f("U" "se"\n  "d");\n', "Used"),
            ("joined across a line in another case", LIB + "top_level_api/src/b.cpp", 'f("RAN"\n"GE");\n', "range"),
            ("a node library", "lib/qorinet_api/server/src/scan.cpp", 'ask(target, "Used");\n', "Used"),
            ("a support library", "lib/uni/log/core.cpp", 'f("range");\n', "range"),
            ("a daemon", "apps/qorinet_srv/src/node_server.cpp", 'call(target, "USED", v);\n', "Used"),
            ("a second names header", LIB + "top_level_api/PropertyXML/di_property_names.h",
             'inline constexpr char diused[] = "used";\n', "used"),  # listed in lower case
        ]
        for what, path, text, name in cases:
            with self.subTest(what):
                _, twice = spelled_twice(with_file(path, text))
                self.assertEqual(list(twice), [name])
                self.assertIn(path, twice[name])
        with self.subTest("a name of the public header"):
            files = with_file(check_prop_names.PUBLIC_HEADER, public)
            _, twice = spelled_twice(with_file("lib/qorinet_api/server/src/scan.cpp", 'ask("boardname");\n', files))
            self.assertEqual(twice, {"BoardName": [check_prop_names.PUBLIC_HEADER,
                                                   "lib/qorinet_api/server/src/scan.cpp"]})

    def test_two_spellings_of_a_names_header_are_one_name(self):
        files = with_file(LIB + "top_level_api/PropertyXML/ai_property_names.h",
                          NAMES.replace("}\n", 'inline constexpr char aiuseditem[] = "used";\n}\n'))
        names, twice = spelled_twice(files)
        self.assertEqual(twice, {})
        self.assertEqual(len([n for n in names if n.casefold() == "used"]), 1)

    def test_what_does_not_count(self):
        files = dict(BASE)
        files.update({
            # comments, other words, a raw text and literals that join to another word
            LIB + "top_level_api/src/a.cpp": '// "Used"\n/* "range" */ f("Used2", "xrange");\n'
                                             'g(R"(<range Unit="V"/>)"); h("Used" "2");\n',
            # tests of every production folder, the simulator and the folders whose properties are no rows yet
            LIB + "top_level_api/src/test/a_test.cpp": 'f("Used");\n',
            "lib/qorinet_api/server/src/test/scan_test.cpp": 'f("Used");\n',
            "lib/testing/fake.h": 'f("range");\n',
            "apps/qorinet_srv/test/e2e/client.h": 'f("Used");\n',
            LIB + "sim/device.cpp": 'f("range");\n',
            LIB + "top_level_api/channels/not_yet_rows/props.cpp": 'f("Used");\n',
            # folders that are no production
            "bench/names_bench.cpp": 'f("Used");\n',
        })
        # a folder of its own, so that the case stays while the real list empties
        with mock.patch.object(check_prop_names, "NOT_YET_ROWS",
                               check_prop_names.NOT_YET_ROWS + [LIB + "top_level_api/channels/not_yet_rows"]):
            _, twice = spelled_twice(files)
        self.assertEqual(twice, {})

    def test_a_homonym_is_allowed_only_in_its_file_and_for_its_names_in_any_case(self):
        files = with_file(LIB + "top_level_api/PropertyXML/ai_property_names.h",
                          NAMES.replace("}\n", 'inline constexpr char aioffset[] = "Offset";\n}\n'))
        files[LIB + "top_level_api/cal/cal_points.cpp"] = 'child("Offset"); child("OFFSET"); child("Used");\n'
        files[LIB + "top_level_api/cal/other.cpp"] = 'child("offset");\n'
        _, twice = spelled_twice(files)
        self.assertEqual(sorted(twice), ["Offset", "Used"])
        self.assertEqual(twice["Offset"], [LIB + "top_level_api/PropertyXML/ai_property_names.h",
                                           LIB + "top_level_api/cal/other.cpp"])

    def test_escaped_quotes_and_characters_do_not_open_a_text(self):
        files = with_file(LIB + "top_level_api/src/c.cpp", "char q = '\"'; f(\"a\\\"b\"); // \"range\"\n")
        _, twice = spelled_twice(files)
        self.assertEqual(twice, {})
        # a character literal between two texts keeps them apart
        files = with_file(LIB + "top_level_api/src/c.cpp", "f(\"ran\" 'x' \"ge\");\n")
        _, twice = spelled_twice(files)
        self.assertEqual(twice, {})


if __name__ == "__main__":
    unittest.main()
