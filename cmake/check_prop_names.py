#!/usr/bin/env python3
"""Lists every property name that production code of the library spells as a string literal
in more than one file, and fails when there is one.

A property's name is written once: in the names header of the lowest floor that reads it
(PropertyXML/*_property_names.h) or in its family's descriptor rows (*_descriptors.cpp); every
other file names it through that header's constant or the row. The names are the literals of
those files (the constants of a names header, the ".name" of a row). Production files are the
sources below api/qorin_api/ outside the tests; comments do not count, and neither does the
catalogue's data below data/, which this does not read.

    python3 cmake/check_prop_names.py [repository root]
"""

import os
import re
import sys

LIBRARY = "api/qorin_api"

# Folders and files whose properties are not descriptor rows yet: they still spell their
# names, which are often the analog inputs' too ("Used", "Mode", "scandescriptor"). Each goes
# from this list when its properties become rows; the list then ends empty.
NOT_YET_ROWS = [
]

# Below these no file serves a property: the simulator models the hardware, whose register,
# chip and configuration names are its own.
NO_PROPERTIES = ["sim"]

# Files that spell a property's name for another thing of the same name, each with the names
# it may spell so: an element or attribute of a calibration table, of a check's description or
# of its result document, a dictionary word or a unit's quantity.
HOMONYMS = {
    "top_level_api/PropertyXML/ai_enum_dictionary.cpp": {"Frequency"},  # the AI mode's word
    "units/unit_catalog.cpp": {"Frequency"},  # the quantity of the hertz
    "top_level_api/boards/8652_MULTI/three_wire_line_drop.cpp": {"Excitation", "ExcitationUnit"},  # a table's points
    "top_level_api/cal/cal_access_base.cpp": {"Offset"},  # self-calibration entries
    "top_level_api/cal/cal_points.cpp": {"Offset", "SampleRate"},
    "top_level_api/services/self_cal/self_cal_data.cpp": {"Offset"},
    "top_level_api/hwtest/balance/balance_result_document.cpp": {"Offset"},  # result documents
    "top_level_api/hwtest/self_test/ai_check_documents.cpp": {"Excitation", "Offset"},
    "top_level_api/hwtest/self_test/mode_check_documents.cpp": {"Excitation", "Offset"},
    "top_level_api/hwtest/self_test/self_justage_documents.cpp": {"Offset"},
    "top_level_api/hwtest/self_test/three_wire_documents.cpp": {"Excitation", "ThreeWireInternalLineResistance"},
    "top_level_api/hwtest/self_test/three_wire_offset_measurement.cpp": {"Excitation", "ExcitationUnit"},
    "top_level_api/hwtest/self_test/offset_compensation_report.cpp": {"OffsetCompensation",
                                                                      "OffsetCompensationMeasurement"},
    "top_level_api/hwtest/self_test/offset_compensation_measurement.cpp": {"OffsetCompensation",  # a feature
                                                                           "OffsetCompensationMeasurement"},
    "top_level_api/hwtest/self_test/mode_checks_ai.h": {"CompletionVoltageMeasurement",  # checks' names
                                                        "LineResistanceMeasurement"},
    "top_level_api/services/self_meas/description_reading.cpp": {"Excitation"},  # check descriptions
    "top_level_api/services/self_meas/three_wire_test_list.cpp": {"ThreeWireInternalLineResistance"},
    "top_level_api/services/self_meas/hw_checks_ai_test.cpp": {"Offset", "OffsetCompensation"},  # test types
    "top_level_api/services/self_meas/mode_checks_ai_test.cpp": {"Offset"},
    "top_level_api/src/hardware_check_xml.cpp": {"Excitation", "OffsetCompensationMeasurement",
                                                 "ThreeWireInternalLineResistance"},
    "top_level_api/src/xml_support.cpp": {"Excitation"},  # a checkpoint's attribute
    "top_level_api/PropertyXML/cnt_enum_table.cpp": {"Frequency"},  # the counter modes' word
    "top_level_api/PropertyXML/board_cnt_enum_table.cpp": {"Frequency"},
    "top_level_api/parameters/sync_props/sync_name_table.cpp": {"Frequency"},  # the sync-out mode's word
    "top_level_api/updaters/param_update_channels/param_update_channel_cnt.cpp": {"Threshold", "ReTrigger"},  # cal entries
    "low_level_api/enclosure_ident/enc_ident.cpp": {"Value"},  # an enclosure option's value
    "low_level_api/enclosure_mgr/qorin_enclosure.cpp": {"Value"},
    "top_level_api/services/board_files/listing_documents.cpp": {"Value"},  # a listed option's attribute
    "low_level_api/board/board_records.cpp": {"Source"},  # where an EEPROM document came from
    "top_level_api/e2prom/e2prom_stream_from_xml.cpp": {"Source"},
    "top_level_api/services/board_files/catalogue_eeprom_match.cpp": {"Source"},
    "top_level_api/channels/sim_props/qorin_system_sim_props.cpp": {"channels"},  # a simulator query's attribute
    "top_level_api/parameters/api_props/api_config_props.cpp": {"config"},  # the API configuration's element
    "top_level_api/services/firmware/firmware_update.cpp": {"firmware"},  # the listing archive's folder
    "top_level_api/services/firmware/firmware_listing.cpp": {"FWRevision", "FileList"},  # a listing's elements
    "top_level_api/parameters/sim_config/simulated_definitions.cpp": {"FWRevision"},  # a simulated board's element
    "math_expr/builtin_functions.cpp": {"log"},  # the logarithm
    "top_level_api/services/board_info/scan_descriptor_targets.cpp": {"version"},  # a description's attribute
    "top_level_api/src/xpath_tokens.cpp": {"comment"},  # the XPath node type
}

NAMES_HEADER = re.compile(r"_property_names\.h$")
DESCRIPTORS = re.compile(r"_descriptors\.cpp$")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
CONSTANT = re.compile(r'constexpr\s+char\s+\w+\s*\[\]\s*=\s*"((?:[^"\\\n]|\\.)*)"')
ROW_NAME = re.compile(r'\.name\s*=\s*"((?:[^"\\\n]|\\.)*)"')


def strip_comments(text):
    """The text without // and /* */ comments; string and character literals are kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i : j + 1])
            i = j + 1
        elif text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            if end < 0:
                out.append(c)
                i += 1
            else:
                i = end + len(m.group(1)) + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def excluded(relative):
    return any(relative == skip or relative.startswith(skip + "/") for skip in NOT_YET_ROWS + NO_PROPERTIES)


def production_files(root):
    library = os.path.join(root, LIBRARY)
    for folder, dirs, files in os.walk(library):
        dirs[:] = sorted(d for d in dirs if d not in ("test", "testing"))
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, library)
                if not excluded(relative):
                    yield relative, strip_comments(open(path, encoding="utf-8", errors="replace").read())


def names_spelled_twice(root):
    """The property names, and each name spelled in more than one file with those files."""
    files = dict(production_files(root))
    names = set()
    for relative, text in files.items():
        if NAMES_HEADER.search(relative):
            names.update(CONSTANT.findall(text))
        elif DESCRIPTORS.search(relative):
            names.update(ROW_NAME.findall(text))
    spelled = {}
    for relative, text in files.items():
        for literal in (set(LITERAL.findall(text)) & names) - HOMONYMS.get(relative, set()):
            spelled.setdefault(literal, []).append(relative)
    return names, {name: sorted(where) for name, where in spelled.items() if len(where) > 1}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    names, twice = names_spelled_twice(root)
    for name in sorted(twice, key=str.lower):
        print(f'property name "{name}" spelled in {len(twice[name])} files: ' + ", ".join(twice[name]))
    if twice:
        print(f"{len(twice)} of {len(names)} property names spelled more than once; name them through "
              "their names header or descriptor row")
        return 1
    print(f"{len(names)} property names, each spelled in one file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
