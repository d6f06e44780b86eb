#!/usr/bin/env python3
"""The property-name check on small planted trees."""

import pathlib
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_prop_names  # noqa: E402

NAMES = 'namespace n {\ninline constexpr char aiused[] = "Used";\ninline constexpr char airange[] = "range";\n}\n'
ROWS = 'constexpr Row kRows[] = {{.name = "scandescriptor"}, {.name = n::airange}};\n'


def plant(folder, files):
    for path, text in files.items():
        target = pathlib.Path(folder, check_prop_names.LIBRARY, path)
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text, encoding="utf-8")


def spelled_twice(files):
    with tempfile.TemporaryDirectory() as folder:
        plant(folder, files)
        return check_prop_names.names_spelled_twice(folder)


BASE = {
    "top_level_api/PropertyXML/ai_property_names.h": NAMES,
    "top_level_api/channels/ai_props/ai_descriptors.cpp": ROWS,
}


class CheckPropNames(unittest.TestCase):
    def test_names_come_from_names_headers_and_rows(self):
        names, twice = spelled_twice(BASE)
        self.assertEqual(names, {"Used", "range", "scandescriptor"})
        self.assertEqual(twice, {})

    def test_a_second_spelling_is_listed_with_both_files(self):
        files = dict(BASE)
        files["top_level_api/hwtest/balance/map.cpp"] = 'read(target, "range");\nread(target, "scandescriptor");\n'
        _, twice = spelled_twice(files)
        self.assertEqual(twice["range"], ["top_level_api/PropertyXML/ai_property_names.h",
                                          "top_level_api/hwtest/balance/map.cpp"])
        self.assertEqual(twice["scandescriptor"], ["top_level_api/channels/ai_props/ai_descriptors.cpp",
                                                   "top_level_api/hwtest/balance/map.cpp"])

    def test_what_does_not_count(self):
        files = dict(BASE)
        files.update({
            # comments, other words and a raw text
            "top_level_api/src/a.cpp": '// "Used"\n/* "range" */ f("Used2", "xrange"); g(R"(<range Unit="V"/>)");\n',
            # a letter case of its own is another spelling
            "top_level_api/src/b.cpp": 'f("USED");\n',
            # tests, the simulator and the folders whose properties are no rows yet
            "top_level_api/src/test/a_test.cpp": 'f("Used");\n',
            "sim/device.cpp": 'f("range");\n',
            "top_level_api/channels/not_yet_rows/props.cpp": 'f("Used");\n',
        })
        # a folder of its own, so that the case stays while the real list empties
        with mock.patch.object(check_prop_names, "NOT_YET_ROWS",
                               check_prop_names.NOT_YET_ROWS + ["top_level_api/channels/not_yet_rows"]):
            _, twice = spelled_twice(files)
        self.assertEqual(twice, {})

    def test_a_homonym_is_allowed_only_in_its_file_and_for_its_names(self):
        files = dict(BASE)
        files["top_level_api/PropertyXML/ai_property_names.h"] = NAMES.replace(
            "}\n", 'inline constexpr char aioffset[] = "Offset";\n}\n')
        files["top_level_api/cal/cal_points.cpp"] = 'child("Offset"); child("range");\n'
        _, twice = spelled_twice(files)
        self.assertEqual(sorted(twice), ["range"])

    def test_escaped_quotes_and_characters_do_not_open_a_text(self):
        files = dict(BASE)
        files["top_level_api/src/c.cpp"] = "char q = '\"'; f(\"a\\\"b\"); // \"range\"\n"
        _, twice = spelled_twice(files)
        self.assertEqual(twice, {})


if __name__ == "__main__":
    unittest.main()
