#!/usr/bin/env python3
"""Lists every property name that production code spells as a string literal in more than one
file, and fails when there is one.

A property's name is written once: in the names header of the lowest floor that reads it
(PropertyXML/*_property_names.h), in its family's descriptor rows (*_descriptors.cpp) or, for
an item the library's clients ask by name, in the public header (api/hxcor_api.h); every other
file names it through that constant or the row. The names are the literals of those files (the
constants of a names header or of the public header, the ".name" of a row). The library matches
an item without regard to case, so a name spelled in another case is the same name, and so is
one the compiler joins from adjacent literals ("Board" "Name"). Production files are the sources
below api/qorin_api/, lib/ and apps/ outside their tests; comments do not count, and neither does
the catalogue's data below data/, which this does not read.

    python3 cmake/check_prop_names.py [repository root]
"""

import os
import re
import sys

LIBRARY = "api/qorin_api"

# The production folders: the library, the libraries of the daemons and the daemons.
PRODUCTION = [LIBRARY, "lib", "apps"]
TEST_FOLDERS = ("test", "testing")
SUFFIXES = (".h", ".cpp", ".inc")

# Folders and files whose properties are not descriptor rows yet: they still spell their
# names, which are often the analog inputs' too ("Used", "Mode", "scandescriptor"). Each goes
# from this list when its properties become rows; the list then ends empty.
NOT_YET_ROWS = [
]

# Below these no file serves a property: the simulator models the hardware, whose register,
# chip and configuration names are its own.
NO_PROPERTIES = [LIBRARY + "/sim"]

PUBLIC_HEADER = LIBRARY + "/api/hxcor_api.h"

# Files that spell a property's name for another thing of the same name, each with the names
# it may spell so, letter case aside.
LIB = LIBRARY + "/"
TOP = LIB + "top_level_api/"
HOMONYMS = {
    # Elements and attributes of the EEPROM documents, the catalogue's entries, the listings and
    # the TEDS documents, whose letter case counts.
    LIB + "low_level_api/board/board_eeprom.cpp": {"SerialNumber"},
    LIB + "low_level_api/board/board_records.cpp": {"Source"},  # where an EEPROM document came from
    LIB + "low_level_api/enclosure_ident/enc_ident_xml.cpp": {"SerialNumber", "Value"},  # an enclosure option's value
    TOP + "e2prom/base_image_notes.cpp": {"SerialNumber", "Source"},
    TOP + "e2prom/base_image_trial.cpp": {"SerialNumber"},
    TOP + "e2prom/default_e2prom_loader.cpp": {"BaseEEPROM", "ConEEPROM"},
    TOP + "e2prom/e2prom_backup.cpp": {"SerialNumber"},
    TOP + "e2prom/e2prom_stream_from_xml.cpp": {"Source"},
    TOP + "parameters/board_type_info/board_type_info.cpp": {"BaseModel", "BaseVersion", "ConModel", "ConVersion",
                                                             "SerialNumber"},
    TOP + "parameters/sim_config/simulated_definitions.cpp": {"BaseModel", "BaseVersion", "ConModel", "ConVersion",
                                                              "FWRevision", "KEY", "SerialNumber"},
    TOP + "services/board_files/base_eeprom_candidate.cpp": {"BaseEEPROM", "SerialNumber"},
    TOP + "services/board_files/board_open_xml.cpp": {"BaseModel", "BaseVersion", "ConModel", "ConVersion", "KEY"},
    TOP + "services/board_files/catalogue_eeprom_match.cpp": {"Source"},
    TOP + "services/board_files/eeprom_write_back.cpp": {"BaseModel", "SerialNumber"},
    TOP + "services/board_files/enclosure_property_xml.cpp": {"Properties", "SerialNumber"},
    TOP + "services/board_files/listing_documents.cpp": {"BaseEEPROM", "BaseModel", "BaseVersion", "ConEEPROM",
                                                         "ConModel", "ConVersion", "Entries", "Key", "Value",
                                                         "Version"},
    TOP + "services/board_info/config_targets.cpp": {"BaseEEPROM", "BaseModel", "BaseVersion", "ConEEPROM", "ConModel",
                                                     "ConVersion"},
    TOP + "services/board_info/listing_entries.cpp": {"BaseModel", "Entries"},
    TOP + "services/firmware/firmware_listing.cpp": {"BaseVersion", "FWRevision", "FileList", "Firmware", "KEY"},
    TOP + "services/firmware/firmware_update.cpp": {"firmware"},  # the listing archive's folder
    TOP + "src/listing_lookups.cpp": {"BaseVersion", "ConModel", "KEY", "Version"},
    TOP + "src/xml_merge_util.cpp": {"Properties"},
    TOP + "src/xpath_linear_form.cpp": {"comment"},  # XPath's node test comment()
    TOP + "channels/teds_hw/teds_xml_converter.cpp": {"SerialNumber"},
    TOP + "channels/teds_props/teds_ex_text_handlers.cpp": {"KEY", "SerialNumber"},
    # The TEDS template's properties and the channel-module document built of them.
    LIB + "low_level_api/board/board_channel_modules.cpp": {"AdcMaxSampleRate", "AdcMode", "KEY",
                                                            "ModuleSerialNumber"},
    # The listing target's sections, named after the listing's elements.
    TOP + "parameters/param_text/target_parse.cpp": {"BaseEEPROM", "ConEEPROM"},
    # Elements and attributes of the board's property document, whose letter case counts.
    TOP + "PropertyXML/xml_board_features.cpp": {"Channels"},
    TOP + "channels/ai_props/ai_range_setter.cpp": {"Config"},
    TOP + "channels/ai_props/ai_shunt_setters.cpp": {"Config"},
    TOP + "channels/teds_hw/teds_entry_points.cpp": {"SupportTEDS"},  # a channel's feature
    TOP + "chips/sensors/temperature_access.cpp": {"FPGATemp"},
    TOP + "pll/pll_access.cpp": {"ADCMode", "AcqOverClock"},
    TOP + "services/board_config/config_document.cpp": {"Config"},
    TOP + "services/board_files/board_api_section.cpp": {"BoardName"},
    # Calibration tables.
    TOP + "boards/8652_MULTI/three_wire_line_drop.cpp": {"Excitation", "ExcitationUnit"},  # a table's points
    TOP + "boards/47XX_AO/cal_access_47xx_ao.cpp": {"Range"},
    TOP + "cal/cal_access_base.cpp": {"Offset", "Range"},  # self-calibration entries
    TOP + "cal/cal_points.cpp": {"Offset", "Range", "SampleRate"},
    TOP + "hwtest/self_test/self_justage_gain.cpp": {"Range"},
    TOP + "hwtest/self_test/three_wire_self_cal.cpp": {"Backup"},
    TOP + "services/self_cal/self_cal_data.cpp": {"Offset", "Range"},
    TOP + "updaters/param_update_channels/param_update_channel_cnt.cpp": {"Threshold", "ReTrigger"},
    # The checks' descriptions, their names and their result documents.
    TOP + "hwtest/balance/balance_evaluation.cpp": {"AmplifierOffset", "SensorOffset"},
    TOP + "hwtest/balance/balance_result_document.cpp": {"Offset", "Range", "SerialNumber"},
    TOP + "hwtest/self_test/ai_check_documents.cpp": {"Excitation", "HardwareCheck", "Offset", "Range"},
    TOP + "hwtest/self_test/mode_check_documents.cpp": {"Excitation", "Offset", "Range"},
    TOP + "hwtest/self_test/mode_check_results.cpp": {"SerialNumber"},
    TOP + "hwtest/self_test/mode_checks_ai.h": {"CompletionVoltageMeasurement", "LineResistanceMeasurement",
                                                "ModeCheck"},
    TOP + "hwtest/self_test/mode_checks_ai_steps.cpp": {"Version"},
    TOP + "hwtest/self_test/offset_compensation_measurement.cpp": {"OffsetCompensation",  # a feature
                                                                   "OffsetCompensationMeasurement", "Version"},
    TOP + "hwtest/self_test/offset_compensation_report.cpp": {"OffsetCompensation", "OffsetCompensationMeasurement",
                                                              "Range", "SerialNumber"},
    TOP + "hwtest/self_test/self_justage_documents.cpp": {"HardwareCheckRange", "Offset", "Range", "SelfJustage"},
    TOP + "hwtest/self_test/three_wire_documents.cpp": {"Excitation", "Range", "ThreeWireInternalLineResistance"},
    TOP + "hwtest/self_test/three_wire_offset_measurement.cpp": {"Excitation", "ExcitationUnit"},
    TOP + "hwtest/src/board_hardware_check.cpp": {"HardwareCheck", "HardwareCheckRange", "I2CCheck"},
    TOP + "hwtest/src/hardware_checks_can.cpp": {"CANCheck"},
    TOP + "hwtest/src/hardware_checks_data_transfer.cpp": {"DataTransferCheck"},
    TOP + "hwtest/src/hardware_checks_i2c.cpp": {"I2CCheck"},
    TOP + "services/api_support/result_texts.cpp": {"SerialNumber"},
    TOP + "services/self_meas/description_reading.cpp": {"Excitation", "Range", "Version"},
    TOP + "services/self_meas/hw_checks_ai_test.cpp": {"Offset", "OffsetCompensation"},  # test types
    TOP + "services/self_meas/hw_checks_ai_test_list.cpp": {"HardwareCheck"},
    TOP + "services/self_meas/mode_checks_ai_test.cpp": {"Offset"},
    TOP + "services/self_meas/self_justage_ai_test_list.cpp": {"Version"},
    TOP + "services/self_meas/three_wire_test_list.cpp": {"ThreeWireInternalLineResistance", "Version"},
    TOP + "src/hardware_check_xml.cpp": {"Excitation", "HardwareCheck", "OffsetCompensationMeasurement",
                                         "ThreeWireInternalLineResistance", "Version"},
    TOP + "src/xml_support.cpp": {"Excitation", "HardwareCheck", "Range"},  # a checkpoint's attribute
    # Other documents: the scan descriptions, the versions and the manifest, the API configuration.
    LIB + "model/scandescriptor/scan_description_xml.cpp": {"Offset"},  # a sample's attribute
    TOP + "services/board_info/scan_descriptor_targets.cpp": {"ScanDescriptor", "ScanDescriptor_v2",
                                                              "ScanDescriptor_v3", "version"},
    TOP + "parameters/api_props/system_versions.cpp": {"Comment", "Version"},
    LIB + "api/qorin_main/version_manifest.cpp": {"LogAppend", "LogLevel", "LogType"},
    TOP + "parameters/api_props/api_config_props.cpp": {"config"},  # the API configuration's element
    TOP + "channels/sim_props/qorin_system_sim_props.cpp": {"channels"},  # a simulator query's attribute
    # Words: of the dictionaries, the units, the formula language and XPath.
    TOP + "PropertyXML/ai_enum_dictionary.cpp": {"Frequency"},  # the AI mode's word
    TOP + "PropertyXML/board_cnt_enum_table.cpp": {"Frequency"},  # the counter modes' word
    TOP + "PropertyXML/cnt_enum_table.cpp": {"Frequency"},
    TOP + "PropertyXML/uart_enum_table.cpp": {"Raw"},  # a UART mode
    TOP + "parameters/sync_props/sync_name_table.cpp": {"Frequency"},  # the sync-out mode's word
    LIB + "units/unit_catalog.cpp": {"Frequency"},  # the quantity of the hertz
    LIB + "units/unit_table.cpp": {"Sec"},
    LIB + "math_expr/builtin_functions.cpp": {"log"},  # the logarithm
    LIB + "math_expr/running_measurements.cpp": {"DutyCycle"},
    TOP + "src/xpath_tokens.cpp": {"comment"},  # the XPath node type
    # The stems of the counters' traced setter and getter names.
    TOP + "channels/cnt_props/cnt_descriptors.cpp": {"InputSub", "ModeSub", "SupportTEDS"},
    # The daemons: their options, the API configuration's key, the node-info message and the
    # system settings' elements, a log role, the log settings, the board's document and the
    # versions document.
    "apps/qorinet_srv/src/node_server_main.cpp": {"log"},
    "apps/qorinet_sys/src/node_system.cpp": {"log"},
    "apps/qorinet_srv/src/node_server.cpp": {"mode"},
    "lib/qorinet_api/common/src/node_info_xml.cpp": {"firmware", "log", "mode"},
    "lib/qorinet_api/system/src/qorinet_system_requests.cpp": {"mode"},
    "lib/qorinet_api/log/src/qorinet_log_server.cpp": {"log"},
    "lib/uni/log/log_core.cpp": {"Filter"},
    "lib/qorinet_api/server/src/qorinet_server_scan.cpp": {"SerialNumber", "Version"},
    # The XML declaration's pseudo-attribute a print keeps.
    "lib/xml_wrapper/xml_prolog.cpp": {"version"},
}

NAMES_HEADER = re.compile(r"_property_names\.h$")
DESCRIPTORS = re.compile(r"_descriptors\.cpp$")
TEXT = r'(?:"(?:[^"\\\n]|\\.)*"\s*)+'
CONSTANT = re.compile(r"constexpr\s+char\s+\w+\s*\[\]\s*=\s*(" + TEXT + ")")
ROW_NAME = re.compile(r"\.name\s*=\s*(" + TEXT + ")")
# A string literal (its text the group), a character literal or any other character but a blank.
TOKEN = re.compile(r'"((?:[^"\\\n]|\\.)*)"?|\'(?:[^\'\\\n]|\\.)*\'?|\S')


def strip_comments(text):
    """The text without // and /* */ comments and raw texts; string and character literals are kept."""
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


def literals(text):
    """The string literals of a text without comments, adjacent ones joined as the compiler joins
    them; a character literal or any other token between two keeps them apart."""
    found = []
    joined = None
    for token in TOKEN.finditer(text):
        if token.group(1) is not None:
            joined = (joined or "") + token.group(1)
        elif joined is not None:
            found.append(joined)
            joined = None
    if joined is not None:
        found.append(joined)
    return found


def excluded(relative):
    return any(relative == skip or relative.startswith(skip + "/") for skip in NOT_YET_ROWS + NO_PROPERTIES)


def production_files(root):
    """Each production source with its text without comments, by its path below the root."""
    for top in PRODUCTION:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in TEST_FOLDERS)
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    path = os.path.join(folder, name)
                    relative = os.path.relpath(path, root).replace(os.sep, "/")
                    if not excluded(relative):
                        with open(path, encoding="utf-8", errors="replace") as source:
                            yield relative, strip_comments(source.read())


def defined_names(relative, text):
    """The names a file defines: the constants of a names header or of the public header, the
    names of descriptor rows."""
    if NAMES_HEADER.search(relative) or relative == PUBLIC_HEADER:
        definitions = CONSTANT.findall(text)
    elif DESCRIPTORS.search(relative):
        definitions = ROW_NAME.findall(text)
    else:
        return set()
    return {"".join(literals(definition)) for definition in definitions}


def names_spelled_twice(root):
    """The property names, and each name spelled in more than one file with those files; a name
    is listed in the spelling of its definition, in lower case when two definitions differ."""
    files = dict(production_files(root))
    spellings = {}
    for relative, text in files.items():
        for name in defined_names(relative, text):
            spellings.setdefault(name.casefold(), set()).add(name)
    spelled = {}
    for relative, text in files.items():
        allowed = {name.casefold() for name in HOMONYMS.get(relative, ())}
        for folded in ({literal.casefold() for literal in literals(text)} & spellings.keys()) - allowed:
            spelled.setdefault(folded, []).append(relative)

    def shown(folded):
        return next(iter(spellings[folded])) if len(spellings[folded]) == 1 else folded

    return {shown(folded) for folded in spellings}, {
        shown(folded): sorted(where) for folded, where in spelled.items() if len(where) > 1}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    names, twice = names_spelled_twice(root)
    for name in sorted(twice, key=str.lower):
        print(f'property name "{name}" spelled in {len(twice[name])} files: ' + ", ".join(twice[name]))
    if twice:
        print(f"{len(twice)} of {len(names)} property names spelled more than once, letter case aside; "
              "name them through their names header or descriptor row")
        return 1
    print(f"{len(names)} property names, each spelled in one file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
