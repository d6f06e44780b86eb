// The catalogue shipped in the listing archive beside the library: every catalogued board
// family and the boards of the default configuration get their property document through the
// real pipeline, and the document holds what the library's readers look for. A family or a
// reader added later extends the tables here.

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/services/board_files/board_open_xml.h"
#include "qorin_api/top_level_api/services/board_files/enclosure_property_xml.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/top_level_api/pll/pll_access.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_factory.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_read.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_document_growth.h"
#include "qorin_api/top_level_api/src/xml_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace listing_catalogue_test {

// The build sets QN_LISTING_ARCHIVE_DIR. The directory must hold both ZkQorin.lst, the archive the
// document cache reads, and hxcor_api_config.xml, since the tests below join those file names to
// this path.
const std::filesystem::path kLibraryDir = QN_LISTING_ARCHIVE_DIR;

// The four numbers together form the identity that key2Name looks up and that prepareBoard writes
// into the device record. The rows of kFamilies are aggregates filled by position, so reordering
// these fields silently gives the numbers new meanings.
struct Family {
    // Serves as the failure label of the family loops, as the key that ties RequiredPath rows to a
    // family, and as the argument of familyNamed. The spelling must be the same in both tables,
    // because a RequiredPath row applies only where the names match exactly.
    const char* name;
    // Written as the hardware's hexadecimal word. The controllers' values such as 0x8200000C lie
    // above the largest int32_t, so they turn negative when prepareBoard casts them for the
    // record; the XPath query there formats this unsigned field instead and keeps the eight
    // digits.
    uint32_t baseModel;
    // Read as hexadecimal everywhere in these tests: 0x10000 here is the text "10000" in a
    // document's BoardRevision or BaseVersion element.
    uint32_t baseVersion;
    // Tells apart families that share a base board: QORIN-7324-dLV and QORIN-7324-dLV.KM43D both
    // have base model 0x02000005 and differ only here, 0xFFFFFFFF against 0x0000043D.
    uint32_t conModel;
    // Also part of the key lookup. QORIN-73XX-MULTI is the one row with bits set, 0x600; the other
    // rows pass zero.
    uint32_t featureSet;
};

// One board of every catalogued family, and one that no entry names.
const Family kFamilies[] = {
    {"QORIN-7324-dLV", 0x02000005, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-CAN", 0x02000018, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-CAN-FD", 0x0200001A, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-73XX-ACC", 0x02000010, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-73XX-MULTI", 0x0200000C, 0x10000, 0xFFFFFFFF, 0x00000600},
    {"QORIN-73XX-POWER", 0x02000009, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-73XX-POWER-V2", 0x0200000F, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-73XX-SUB", 0x02000011, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-5138-LV", 0x02000001, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-5138-LV-L1B", 0x02000002, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-7324-dLV-32", 0x0200000E, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-TIMING", 0x02000020, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-47XX-AO", 0x0200000D, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-47XX-AO-8", 0x02000014, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-DIO3900", 0x02000019, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-8652-MULTI", 0x02000006, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-8652-DACC", 0x02000003, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-8652-DSTG", 0x02000004, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-8652-V", 0x02000008, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-8652-MULTI-A", 0x02000007, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-86XX-LV-ACC", 0x02000016, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"PELTRA-TIRVO", 0x40000000, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-CTRL-V2", 0x8200000C, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-CTRL-V2A", 0x8200000D, 0x10000, 0xFFFFFFFF, 0x00000000},
    {"QORIN-7324-dLV.KM43D", 0x02000005, 0x10000, 0x0000043D, 0x00000000},
    {"QORIN-UNKNOWN", 0x0BADB0A2, 0x10000, 0xFFFFFFFF, 0x00000000},
};

// Lets a test pick its family by name and so stay independent of the row order of kFamilies. The
// returned reference points into that constant table, so it stays valid for the whole run and
// callers can hold it.
const Family& familyNamed(std::string_view name)
{
    // A linear search that returns the first match; with unique names in the table the order of
    // the rows doesn't matter here.
    for (const Family& family : kFamilies) {
        // Because name is a string_view, this compares characters. With two plain char pointers
        // the same expression would compare addresses.
        if (family.name == name)
            return family;
    }
    // An unknown name throws rather than falling back to some family, so a misspelled name in a
    // test fails at once and the message carries the name that was asked for.
    throw std::invalid_argument(std::string(name));
}

// One demand on a family's property document. A row without a family is applied to all the entries
// of kFamilies, QORIN-UNKNOWN included, so only paths that even the fallback document holds belong
// in such rows.
struct RequiredPath {
    // Compared with Family::name as text; a row is skipped for the families it doesn't name.
    const char* family; // nullptr: every family
    // Evaluated from the document element, so it starts without the root's name. Predicates add
    // demands beyond mere presence: "Variable/RangeDef[count(*) = 14]/ID13" selects something only
    // if RangeDef has exactly fourteen child elements and one of them is ID13.
    const char* path;
    // Compared as text, not as a number: a document that says "10.0" would not satisfy "10". Use
    // nullptr where only the element's presence or the predicates in the path matter.
    const char* value;  // nullptr: present
};

// What the library reads from a board property document (XPath below the document element).
const RequiredPath kRequiredPaths[] = {
    {nullptr, "BoardInfo/BoardID", nullptr},
    {nullptr, "BoardInfo/BoardName", nullptr},
    {nullptr, "BoardInfo/BoardPXISlotNo", nullptr},
    {nullptr, "BoardSetup/BaseBoard/Archetype", nullptr},
    {nullptr, "BoardFeatures/AI/Channels", nullptr},
    {nullptr, "Variable/ChnCnt/AI", nullptr},
    {"QORIN-7324-dLV", "BoardInfo/BoardName", "QORIN-7324-dLV"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Archetype", "TAT_7324_DLV"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/BoardTypeWord", "02000005"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/ConModel", "FFFFFFFF"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/FpgaType", "Avalon"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/InitFunction", "initQorin_7324_Family"},
    {"QORIN-7324-dLV", "Key2Name/KEY/DisplayName", "QORIN-7324-dLV"},
    {"QORIN-7324-dLV", "Key2Name/KEY/InternalId/Archetype", "TAT_7324_DLV"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_7324_DLV"},
    // The 5138 LV boards: fourteen hardware ranges, the front end's filter lists, IEPE currents.
    {"QORIN-5138-LV", "BoardSetup/BaseBoard/Archetype", "TAT_5138_LV"},
    {"QORIN-5138-LV", "BoardSetup/BaseBoard/BoardTypeWord", "02000001"},
    {"QORIN-5138-LV", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_5138LV']", nullptr},
    {"QORIN-5138-LV", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_51xx_xxx"},
    {"QORIN-5138-LV", "BoardSetup/BaseBoard/Updater/ARefUpdateType", "ARefUpdate_51XX"},
    {"QORIN-5138-LV", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_51XX"},
    {"QORIN-5138-LV", "BoardSetup/BaseBoard/Updater/CtrimmUpdateType", "CtrimmUpdate_51XX"},
    {"QORIN-5138-LV", "BoardSetup/BaseBoard/TedsType", "Teds_5138"},
    {"QORIN-5138-LV", "Variable/RangeDef[count(*) = 14]/ID13", "60"},
    {"QORIN-5138-LV", "Variable/LPF/ID4", "1000000"},
    {"QORIN-5138-LV", "Variable/HPF/ID1", "1"},
    {"QORIN-5138-LV", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-5138-LV", "ChannelProperties/AI7/Mode[@Mode='IEPE']/Excitation[@Unit='mA']/ID2", "12"},
    {"QORIN-5138-LV-L1B", "BoardSetup/BaseBoard/Archetype", "TAT_5138_LV"},
    {"QORIN-5138-LV-L1B", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_5138LV_L1B']", nullptr},
    {"QORIN-5138-LV-L1B", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_51xx_xxx_l1b"},
    {"QORIN-5138-LV-L1B", "BoardFeatures/AI/Channels", "6"},
    {"QORIN-5138-LV-L1B", "ChannelProperties/AI5/Mode[@Mode='Voltage']/Excitation[@Unit='V']/ID3", "10"},
    {"QORIN-7324-dLV-32", "BoardSetup/BaseBoard/Archetype", "TAT_7324_DLV"},
    {"QORIN-7324-dLV-32", "BoardSetup/BaseBoard/BoardTypeWord", "0200000E"},
    {"QORIN-7324-dLV-32", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_7324_DLV_32"},
    {"QORIN-7324-dLV-32", "BoardFeatures/AI/Channels", "32"},
    {"QORIN-7324-dLV-32", "ChannelProperties/AI31/Mode[@Mode='Voltage']/InputType[@Default='2']/ID2", "SE"},
    {"QORIN-TIMING", "BoardSetup/BaseBoard/Archetype", "TAT_TIMING"},
    {"QORIN-TIMING", "BoardSetup/BaseBoard/McuType", "MCU_STM32_PTP_TIMING_V3"},
    {"QORIN-TIMING", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorinBase']", nullptr},
    {"QORIN-TIMING", "BoardFeatures/AI/Channels", "0"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Updater/ARefUpdateType", "ARefUpdate_7324_DLV"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_None"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Updater/CtrimmUpdateType", "CtrimmUpdate_None"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/TedsType", "None"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/CalAccessType", "CalAccessBase"},
    // One range bit per channel: two hardware ranges.
    {"QORIN-7324-dLV", "Variable/RangeDef[count(*) = 2]/ID1", "10"},
    {"QORIN-7324-dLV", "ChannelProperties/AI0/Mode[@Mode='Voltage']/iirfilter_val[@Default='0']/ID2", "1000"},
    {"QORIN-7324-dLV", "ChannelProperties/AI0/Mode[@Mode='Voltage']/iirfilter_order/ID1", "4"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Updater/AdcEnUpdateType", "AdcEnUpdateAvalonOneReg"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Devices/PLL", "PLL_CY22150"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Devices/I2CAccess", "QORIN_WISHBONE"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Devices/BoardTemp", "LM73"},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/ADCFeatures/ID0", "20000"},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/SampleRateDivider/ID0", "1"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/BoardRevision", "10000"},
    {"QORIN-7324-dLV", "BoardFeatures/AI/Channels", "16"},
    {"QORIN-7324-dLV", "BoardFeatures/Discret/Channels", "8"},
    {"QORIN-7324-dLV", "BoardFeatures/CNT/Channels", "4"},
    {"QORIN-7324-dLV", "Variable/ChnCnt/CNT", "4"},
    {"QORIN-7324-dLV", "Variable/ChnCnt/UART", "1"},
    {"QORIN-7324-dLV", "Variable/ChnCnt/AI", "16"},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/DMA/DMABuffer0/BlockSize", nullptr},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/DMA/DMABuffer1/BlockCount", nullptr},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/SampleRate/ID0", nullptr},
    {"QORIN-7324-dLV", "AcquisitionProperties/DefaultAcqCtrl/Master/Default", nullptr},
    {"QORIN-7324-dLV", "AcquisitionProperties/DefaultAcqCtrl/Slave/Default", nullptr},
    {"QORIN-7324-dLV", "AcquisitionProperties/DefaultAcqCtrl/Timing/Default", nullptr},
    {"QORIN-7324-dLV", "ChannelProperties/AI0/Mode/Range/ID0", nullptr},
    {"QORIN-7324-dLV", "ChannelProperties/AI15/Resolution/ID0", "24"},
    // Defaults name the position of their value.
    {"QORIN-7324-dLV", "ChannelProperties/AI15/Used[@Default='1']/ID1", "True"},
    {"QORIN-7324-dLV", "ChannelProperties/AI0/Mode[@Mode='Voltage']/Range[@Default='2' and @Unit='V']/ID2", "10"},
    {"QORIN-7324-dLV", "ChannelProperties/AI15/Mode[@Mode='Voltage']/InputType[@Default='1']/ID1", "DIFF"},
    {"QORIN-7324-dLV", "ChannelProperties/AI0/Mode[@Mode='Voltage']/lpfilter_type[@Default='1']/ID1", "Butterworth"},
    {"QORIN-7324-dLV", "ChannelProperties/AI0/Mode[@Mode='Voltage']/lpfilter_order[@Default='1']/ID1", "4"},
    {"QORIN-7324-dLV",
     "ChannelProperties/AI0/Mode[@Mode='Voltage']/lpfilter_val[@Default='1' and not(@ProgMin) and not(@ProgMax)]/ID2",
     "100000"},
    {"QORIN-7324-dLV",
     "ChannelProperties/AI0/Mode[@Mode='Voltage']/delaycompensation[@Unit='ms' and @ProgMin='0' and @ProgMax='10' "
     "and @Default='0']/ID0",
     "0"},
    {"QORIN-7324-dLV", "ChannelProperties/AI0/Mode[@Mode='Voltage']/adcmode[@Default='0']/ID0", "0"},
    {"QORIN-7324-dLV", "ChannelProperties/AI15/Mode[@Mode='Calibration']/Range[@Default='0' and @Unit='V']/ID0", "10"},
    {"QORIN-7324-dLV", "ChannelProperties/AI15/Mode[@Mode='Calibration']/InputType[@Default='0']/ID0", "CalSource"},
    {"QORIN-7324-dLV", "ChannelProperties/AI15/Mode[@Mode='Calibration']/Range[@Unit='V']/ID1[@Gain='False']", "5"},
    {"QORIN-7324-dLV", "ChannelProperties/AI15/Mode[@Mode='Calibration']/Range[@Unit='V']/ID2", "1"},
    {"QORIN-7324-dLV", "ChannelProperties/AI15/Mode[@Mode='Calibration']/Range[@Unit='V']/ID3[@OffsetTest='false']",
     "0.1"},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/SampleRate/ID3", "100000"},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/ADCFeatures/ID2", "100000"},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/ADCFeatures/ID3[@AcqOverClock='32']", "200000"},
    // The AI self-tests: at 10 V and 1 V the shorted input within 5 mV, the gain within 0.1 %.
    {"QORIN-7324-dLV",
     "Variable/HardwareCheck[@Target='AI' and @TestType='StandardTest' and @Version='2']/Checkpoint[@Range='10' and "
     "@Unit='V']/Offset/Limit[@Unit='mV']",
     "5"},
    {"QORIN-7324-dLV",
     "Variable/HardwareCheck[@Target='AI' and @TestType='StandardTest']/Checkpoint[@Range='1']/Gain/Limit[@Unit='%']",
     "0.1"},
    {"QORIN-7324-dLV", "Variable/HardwareCheck[@Target='AI' and @TestType='FactoryTest']/Checkpoint[@Range='1']/Gain/Operation",
     "Meas"},
    {"QORIN-7324-dLV", "Variable/HardwareCheck[@Target='AI' and @TestType='Standard']/Checkpoint[@Range='10']/Offset/Operation",
     "Meas"},
    // The self-adjustment: at 10 V and 1 V the offset as the zero, a gain error within 1 % corrected.
    {"QORIN-7324-dLV", "Variable/GainSelfJustage[@Version='2']/Checkpoint[@Range='10' and @Unit='V']/Gain/Limit[@Unit='%']",
     "1"},
    {"QORIN-7324-dLV", "Variable/GainSelfJustage/Checkpoint[@Range='1' and @Unit='V']/Offset/Operation", "Meas"},
    {"QORIN-7324-dLV", "BoardFeatures/ARef/Channels", "1"},
    {"QORIN-7324-dLV", "ChannelProperties/ARef0[@Default='RefPosOutDis']/Mode[@Mode='RefPosOutDis']/Value[@Default='1']/ID1",
     "1"},
    {"QORIN-7324-dLV", "ChannelProperties/ARef0/Mode[@Mode='RefPosOutEn']/Value[@Unit='V' and @Default='1']/ID1", "1"},
    {"QORIN-7324-dLV", "ChannelProperties/ARef0/Mode[@Mode='RefPosOutEn']/Value[@Unit='V']/ID7", "10"},
    {"QORIN-7324-dLV", "ChannelProperties/Discret0[@Default='DI']/Used[@Default='0']/ID1", "True"},
    {"QORIN-7324-dLV", "ChannelProperties/Discret7/Mode[@Mode='DIO']/direction[@Default='0']/ID1", "output"},
    {"QORIN-7324-dLV", "ChannelProperties/Discret7/Mode[@Mode='DIO']/threshold[@ProgMin='0' and @ProgMax='24']/ID0",
     "2.5"},
    {"QORIN-7324-dLV", "ChannelProperties/Discret1/Mode[@Mode='DI']/retrigger/ID0", "1.5"},
    {"QORIN-7324-dLV", "ChannelProperties/Discret1/Mode[@Mode='DI']/filter/ID0", "Off"},
    {"QORIN-7324-dLV", "ChannelProperties/Discret1/Mode[@Mode='DI']/SampleRateDivider/ID2", "4"},
    {"QORIN-7324-dLV", "ChannelProperties/Discret1/Mode[@Mode='DO']/direction/ID0", "output"},
    {"QORIN-7324-dLV", "ChannelProperties/CNT0[@Default='Events']/Mode[@Mode='Events']/Source_A/ID0", "Input_A"},
    {"QORIN-7324-dLV", "ChannelProperties/CNT3/Mode[@Mode='Encoder']/EncoderMode[@Default='2']/ID2", "X4"},
    {"QORIN-7324-dLV", "ChannelProperties/CNT3/SignalSource", "DI1"},
    {"QORIN-7324-dLV", "ChannelProperties/UART0/ReceiverType/ID0", "oem719_20"},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/OperationMode/ID2", "Timing"},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/Timing/TimeSource[@Default='0']/ID0", "IRIG"},
    {"QORIN-7324-dLV",
     "AcquisitionProperties/AcqProp/Timing/CorrLimit[@Unit='us' and @Resolution='0.1' and @ResolutionUnit='us']/ID0",
     "1"},
    {"QORIN-7324-dLV", "ChannelProperties/UART0/Used/ID1", "True"},
    {"QORIN-7324-dLV", "ChannelProperties/UART0/Mode[@Mode='Raw']/BaudRate/ID0", "9600"},
    {"QORIN-7324-dLV", "ChannelProperties/UART0/Mode[@Mode='NMEA']/SyncCounter/ID2", "10 MHzcount"},
    {"QORIN-7324-dLV", "ChannelProperties/UART0/Mode[@Mode='NMEA']/gga_msg[@Default='1']/ID2", "NoConfig"},
    {"QORIN-7324-dLV", "ChannelProperties/UART0/Mode[@Mode='NMEA']/SBAS/ID1", "Auto"},
    {"QORIN-7324-dLV", "ChannelProperties/CounterSignalSources/Signal[@Name='DI1']/Threshold[@ProgMax='24']/ID0",
     "2.5"},
    {"QORIN-7324-dLV", "BoardFeatures/BoardCNT/Channels", "1"},
    {"QORIN-7324-dLV", "ChannelProperties/BoardCNT0[@Default='Events']/Mode[@Mode='Events']/Source_A/ID0", "TRIG1"},
    {"QORIN-7324-dLV", "ChannelProperties/BoardCNT0/Mode[@Mode='Events']/Filter_A[@Default='1']/ID1", "1000"},
    {"QORIN-7324-dLV", "ChannelProperties/BoardCNT0/Mode[@Mode='Events']/Source_A/ID5", "ACQ_CLK"},
    {"QORIN-7324-dLV", "AcquisitionProperties/AcqProp/SampleRate[@ProgMax='200000']", nullptr},
    {"QORIN-7324-dLV", "Variable/HardwareCheck[@Target='Base']/*[@CMD='DataTransferCheck' and @Size='160000']",
     "Data transfer"},
    {"QORIN-7324-dLV",
     "ChannelProperties/CounterSignalSources/Signal[@Name='Input_AI1']/ReTrigger[@Calculated and "
     "@FullScaleMax=\"'RangeMax'\"]/Setting[@VariableName='RangeMin' and @Type='AI1' and @Item='rangemin' and "
     "@Unit='V']",
     nullptr},
    {"QORIN-CAN", "BoardSetup/BaseBoard/Archetype", "TAT_CAN"},
    {"QORIN-CAN", "BoardSetup/BaseBoard/BoardTypeWord", "02000018"},
    {"QORIN-CAN", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorinCAN']", nullptr},
    {"QORIN-CAN", "BoardSetup/BaseBoard/AcqCtrl/StartStop", "kalo2"},
    {"QORIN-CAN", "BoardSetup/BaseBoard/Updater/CntUpdateType", "CntUpdate_CAN"},
    {"QORIN-CAN", "Variable/ChnCnt/CAN", "4"},
    {"QORIN-CAN", "BoardFeatures/CAN/Channels", "4"},
    {"QORIN-CAN", "ChannelProperties/CAN3[@Default='HighSpeed']/Used[@Default='0']/ID1", "True"},
    {"QORIN-CAN", "ChannelProperties/CAN0/Mode[@Mode='HighSpeed']/BaudRate[@Default='2' and @ProgMin='125000' "
                  "and @ProgMax='1000000']/ID2",
     "500000"},
    {"QORIN-CAN", "ChannelProperties/CAN0/Mode[@Mode='HighSpeed']/ListenOnly/ID1", "True"},
    {"QORIN-CAN", "ChannelProperties/CAN0/Mode[@Mode='HighSpeed']/Termination/ID1", "True"},
    {"QORIN-CAN", "ChannelProperties/CAN0/Mode[@Mode='HighSpeed']/PhyLayer/ID0", "HighSpeed"},
    {"QORIN-CAN", "ChannelProperties/CAN0/Mode[@Mode='HighSpeed']/SyncCounter[@Default='0']/ID0", "10 MHzCount"},
    {"QORIN-CAN", "ChannelProperties/CAN1/Mode[@Mode='HighSpeed']/Loopback/ID1", "True"},
    {"QORIN-CAN", "ChannelProperties/CAN2/Mode[@Mode='HighSpeed']/WriteFrameRetransmit/ID1", "True"},
    {"QORIN-CAN", "ChannelProperties/CAN2/Mode[@Mode='HighSpeed']/TxSelfAcknowledge/ID0", "False"},
    {"QORIN-CAN", "ChannelProperties/CAN3/Mode[@Mode='HighSpeed']/StatusMessages/ID1", "OnPoll"},
    {"QORIN-CAN", "AcquisitionProperties/AcqProp/SampleRate/ID0", nullptr},
    {"QORIN-CAN", "BoardSetup/BaseBoard/Updater/BdCntUpdateType", "BdCntUpdate_Base"},
    {"QORIN-CAN", "BoardFeatures/BoardCNT/Channels", "1"},
    {"QORIN-CAN", "ChannelProperties/BoardCNT0[@Default='Events']/Mode[@Mode='Events']/Source_A/ID0", "ACQ_CLK"},
    {"QORIN-CAN", "ChannelProperties/BoardCNT0/Mode[@Mode='Events']/Filter_A/ID1", "0.5"},
    {"QORIN-CAN", "Variable/HardwareCheck[@Target='CANBase']/*[@Type='CAN' and @Test='CAN_Loopback']", "CAN loopback"},
    {"QORIN-CAN-FD", "BoardSetup/BaseBoard/Archetype", "TAT_CAN_FD"},
    {"QORIN-CAN-FD", "BoardSetup/BaseBoard/BoardTypeWord", "0200001A"},
    {"QORIN-CAN-FD", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorinCANFD']", nullptr},
    {"QORIN-CAN-FD", "BoardSetup/BaseBoard/Updater/CntUpdateType", "CntUpdate_CAN_FD"},
    {"QORIN-CAN-FD", "BoardFeatures/CustomBaseClockSupport", "True"},
    {"QORIN-CAN-FD", "Variable/ChnCnt/CANFD", "4"},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD3[@Default='HighSpeed']/Used[@Default='0']/ID1", "True"},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD0/Mode[@Mode='HighSpeed']/BaudRate[@Default='2' and @ProgMin='125000' "
                     "and @ProgMax='1000000']/ID2",
     "500000"},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD0/Mode[@Mode='HighSpeed']/BaudRateHigh[@Default='1' and "
                     "@ProgMin='500000' and @ProgMax='8000000']/ID1",
     "2000000"},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD1/Mode[@Mode='HighSpeed']/BitTiming/CANBitTimingParameters"
                     "[@SamplePoint='70.00' and @BTL='20' and @TSeg1='13' and @TSeg2='6' and @Prescaler]",
     nullptr},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD1/Mode[@Mode='HighSpeed']/BitTimingHigh/CANBitTimingParameters"
                     "[@SamplePoint='70.00' and @BTL='20' and @TSeg1='13' and @TSeg2='6' and @Prescaler]",
     nullptr},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD2/Mode[@Mode='HighSpeed']/TxSelfAcknowledge/ID1", "True"},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD2/Mode[@Mode='HighSpeed']/SyncCounter/ID0", "10 MHzCount"},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD3/Mode[@Mode='HighSpeed']/StatusMessages/ID1", "OnPoll"},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD3/Mode[@Mode='HighSpeed']/ListenOnly/ID1", "True"},
    {"QORIN-CAN-FD", "ChannelProperties/CANFD3/Mode[@Mode='HighSpeed']/Termination/ID1", "True"},
    {"QORIN-73XX-ACC", "BoardInfo/BoardName", "QORIN-73XX-ACC"},
    {"QORIN-73XX-ACC", "Key2Name/KEY/InternalId/Archetype", "TAT_73XX_ACC"},
    {"QORIN-73XX-ACC", "BoardSetup/BaseBoard/Archetype", "TAT_73XX_ACC"},
    {"QORIN-73XX-ACC", "BoardSetup/BaseBoard/BoardTypeWord", "02000010"},
    {"QORIN-73XX-ACC", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_73xx_ACC']", nullptr},
    {"QORIN-73XX-ACC", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_73xx_ACC"},
    {"QORIN-73XX-ACC", "BoardSetup/BaseBoard/Updater/DiUpdateType", "DiUpdate_73xx_ACC"},
    {"QORIN-73XX-ACC", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_None"},
    {"QORIN-73XX-ACC", "BoardSetup/BaseBoard/Updater/CtrimmUpdateType", "CtrimmUpdate_None"},
    {"QORIN-73XX-ACC", "BoardSetup/BaseBoard/TedsType", "None"},
    {"QORIN-73XX-ACC", "BoardSetup/BaseBoard/CalAccessType", "CalAccessBase"},
    {"QORIN-73XX-ACC", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-73XX-ACC", "BoardFeatures/Discret/Channels", "0"},
    {"QORIN-73XX-ACC", "Variable/ChnCnt/AI", "8"},
    {"QORIN-73XX-ACC", "Variable/RangeDef/ID0", "0.1"},
    {"QORIN-73XX-ACC", "Variable/RangeDef/ID5", "30"},
    // The low-pass corners "Auto" picks, and the high-pass elements of the three couplings.
    {"QORIN-73XX-ACC", "Variable/LPF/ID1", "100000"},
    {"QORIN-73XX-ACC", "Variable/LPF/ID2", "500000"},
    {"QORIN-73XX-ACC", "Variable/LPF/ID3", "2000000"},
    {"QORIN-73XX-ACC", "Variable/HPF[not(ID0)]/ID1", "0"},
    {"QORIN-73XX-ACC", "Variable/HPF/ID3", "3.5"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI7/Used[@Default='1']/ID1", "True"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI0/Mode[@Mode='Voltage']/Range[@Default='4' and @Unit='V']/ID5", "30"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI0/Mode[@Mode='Voltage']/lpfilter_val[@Default='0']/ID0", "Auto"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI0/Mode[@Mode='Voltage']/inputimpedance/ID1", "1M"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI2/Mode[@Mode='IEPE']/InputType[@Default='0']/ID0", "Input"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI2/Mode[@Mode='IEPE']/InputType/ID1", "IEPEBias"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI2/Mode[@Mode='IEPE']/InputType/ID2", "IEPECurrent"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI2/Mode[@Mode='IEPE']/Excitation[@Unit='mA' and @Default='0']/ID0", "4"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI2/Mode[@Mode='IEPE']/hpfilter_val[@Default='0']/ID0", "Auto"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI2/Mode[@Mode='IEPE']/iirfilter_order/ID1", "4"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI7/Mode[@Mode='Calibration']/InputType[@Default='0']/ID0", "CalSource"},
    {"QORIN-73XX-ACC", "ChannelProperties/AI7/Mode[@Mode='Calibration']/InputType/ID4", "ExtRef"},
    // The 8652 multi-input board: fourteen hardware ranges, three low-pass and two high-pass
    // corners, the excitation and three-wire calibration its updater reads.
    {"QORIN-8652-MULTI", "BoardSetup/BaseBoard/Archetype", "TAT_8652_MULTI"},
    {"QORIN-8652-MULTI", "BoardSetup/BaseBoard/BoardTypeWord", "02000006"},
    {"QORIN-8652-MULTI", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_8652MULTI']", nullptr},
    {"QORIN-8652-MULTI", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_MULTI_STD"},
    {"QORIN-8652-MULTI", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_MULTI"},
    {"QORIN-8652-MULTI", "BoardSetup/BaseBoard/TedsType", "Teds_8652_MULTI"},
    {"QORIN-8652-MULTI", "BoardSetup/BaseBoard/IdLedType", "IdLed_8652_MULTI"},
    {"QORIN-8652-MULTI", "BoardSetup/BaseBoard/FpgaType", "Legacy"},
    {"QORIN-8652-MULTI", "Variable/RangeDef[count(*) = 14]/ID13", "100"},
    {"QORIN-8652-MULTI", "Variable/LPF[count(*) = 3]/ID2", "1000"},
    {"QORIN-8652-MULTI", "Variable/HPF[count(*) = 2]/ID1", "1"},
    {"QORIN-8652-MULTI", "Variable/BridgeRes/ID1", "350"},
    {"QORIN-8652-MULTI", "Variable/ShuntRes/ID1", "50000"},
    {"QORIN-8652-MULTI", "BoardFeatures/AI/Channels", "8"},
    // The 8652 accelerometer board: nine hardware ranges, four low-pass and five high-pass
    // corners, its reference output, TEDS access, counter and CMR keys.
    {"QORIN-8652-DACC", "BoardSetup/BaseBoard/Archetype", "TAT_8652_DACC"},
    {"QORIN-8652-DACC", "BoardSetup/BaseBoard/BoardTypeWord", "02000003"},
    {"QORIN-8652-DACC", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_8652dACC']", nullptr},
    {"QORIN-8652-DACC", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_8652_DACC"},
    {"QORIN-8652-DACC", "BoardSetup/BaseBoard/Updater/ARefUpdateType", "ARefUpdate_DACC"},
    {"QORIN-8652-DACC", "BoardSetup/BaseBoard/Updater/CntUpdateType", "CntUpdate_DACC"},
    {"QORIN-8652-DACC", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_DACC"},
    {"QORIN-8652-DACC", "BoardSetup/BaseBoard/TedsType", "Teds_8652_DACC"},
    {"QORIN-8652-DACC", "Variable/RangeDef[count(*) = 9]/ID8", "20"},
    {"QORIN-8652-DACC", "Variable/LPF[count(*) = 4]/ID3", "100000"},
    {"QORIN-8652-DACC", "Variable/HPF[count(*) = 5]/ID0", "0"},
    {"QORIN-8652-DACC", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-8652-DACC", "BoardFeatures/ARef/Channels", "1"},
    {"QORIN-8652-DACC", "ChannelProperties/AI3/Mode[@Mode='IEPE']/Excitation[@Unit='mA']/ID4", "10"},
    {"QORIN-8652-DACC", "ChannelProperties/ARef0/Mode[@Mode='RefPosOutEn']/Value[count(*) = 8]/ID7", "10"},
    // The 8652 strain-gauge board, second generation: eight ranges, its bridge completions and
    // shunts, reference output and TEDS line selection.
    {"QORIN-8652-DSTG", "BoardSetup/BaseBoard/Archetype", "TAT_8652_DSTG"},
    {"QORIN-8652-DSTG", "BoardSetup/BaseBoard/BoardTypeWord", "02000004"},
    {"QORIN-8652-DSTG", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_8652dSTG']", nullptr},
    {"QORIN-8652-DSTG", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_8652_DSTG"},
    {"QORIN-8652-DSTG", "BoardSetup/BaseBoard/Updater/ARefUpdateType", "ARefUpdate_DSTG"},
    {"QORIN-8652-DSTG", "BoardSetup/BaseBoard/TedsType", "Teds_8652_DSTG"},
    {"QORIN-8652-DSTG", "BoardInfo/BaseVersion", "10000"},
    {"QORIN-8652-DSTG", "Variable/RangeDef[count(*) = 8]/ID7", "10"},
    {"QORIN-8652-DSTG", "Variable/LPF[count(*) = 4]/ID0", "1000"},
    {"QORIN-8652-DSTG", "Variable/HPF[count(*) = 5]/ID4", "100"},
    {"QORIN-8652-DSTG", "Variable/BridgeRes[count(*) = 2]/ID1", "350"},
    {"QORIN-8652-DSTG", "Variable/ShuntRes[count(*) = 2]/ID0", "100000"},
    {"QORIN-8652-DSTG", "BoardFeatures/ARef/Channels", "1"},
    {"QORIN-8652-DSTG", "ChannelProperties/AI5/Mode[@Mode='Bridge']/InputType/ID2", "BRQUARTER3W"},
    // The 8652 voltage board: eight hardware ranges and four low-pass corners, one shift-register
    // word a channel, whose ADC mode bits the clock path sets.
    {"QORIN-8652-V", "BoardSetup/BaseBoard/Archetype", "TAT_8652_V"},
    {"QORIN-8652-V", "BoardSetup/BaseBoard/BoardTypeWord", "02000008"},
    {"QORIN-8652-V", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorinBase']", nullptr},
    {"QORIN-8652-V", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_8652_V"},
    {"QORIN-8652-V", "BoardSetup/BaseBoard/Updater/AcqClkPathType", "AcqClkPath_Legacy_Gen1_HV"},
    {"QORIN-8652-V", "BoardSetup/BaseBoard/CalAccessType", "CalAccessBase"},
    {"QORIN-8652-V", "Variable/RangeDef[count(*) = 8]/ID7", "100"},
    {"QORIN-8652-V", "Variable/LPF[count(*) = 4]/ID3", "1000"},
    {"QORIN-8652-V", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-8652-V", "ChannelProperties/AI7/Mode[@Mode='Voltage']/lpfilter_val[@Default='0']/ID0", "Auto"},
    // The custom-A multi-input board: the same front end with its own updater and initialisation.
    {"QORIN-8652-MULTI-A", "BoardInfo/BoardName", "QORIN-8652-MULTI-A"},
    {"QORIN-8652-MULTI-A", "BoardSetup/BaseBoard/Archetype", "TAT_8652_MULTI"},
    {"QORIN-8652-MULTI-A", "BoardSetup/BaseBoard/BoardTypeWord", "02000007"},
    {"QORIN-8652-MULTI-A", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_8652MULTI_A']", nullptr},
    {"QORIN-8652-MULTI-A", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_MULTI_S1"},
    {"QORIN-8652-MULTI-A", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_MULTI"},
    {"QORIN-8652-MULTI-A", "BoardSetup/BaseBoard/FpgaType", "Legacy"},
    {"QORIN-8652-MULTI-A", "Variable/RangeDef[count(*) = 14]/ID13", "100"},
    {"QORIN-8652-MULTI-A", "Variable/LPF[count(*) = 3]/ID2", "1000"},
    {"QORIN-8652-MULTI-A", "Variable/HPF[count(*) = 2]/ID1", "1"},
    {"QORIN-8652-MULTI-A", "Variable/BridgeRes/ID1", "350"},
    {"QORIN-8652-MULTI-A", "Variable/ShuntRes/ID1", "50000"},
    {"QORIN-8652-MULTI-A", "ChannelProperties/AI7/Mode[@Mode='Bridge']/InputType[count(*) = 2]/ID1", "BRHALF"},
    {"QORIN-8652-MULTI-A", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-73XX-MULTI", "BoardInfo/BoardName", "QORIN-73XX-MULTI"},
    {"QORIN-73XX-MULTI", "Key2Name/KEY/InternalId/Archetype", "TAT_73XX_MULTI"},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/Archetype", "TAT_73XX_MULTI"},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/BoardTypeWord", "0200000C"},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_73xx_Multi']", nullptr},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_73xx_MULTI"},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/Updater/ARefUpdateType", "ARefUpdate_73xx_MULTI"},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/Updater/CntUpdateType", "CntUpdate_73xx_MULTI"},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_73xx_MULTI"},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/Updater/CtrimmUpdateType", "CtrimmUpdate_73xx_MULTI_Hf_Tune"},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/TedsType", "Teds_73XX_MULTI"},
    {"QORIN-73XX-MULTI", "BoardSetup/BaseBoard/CalAccessType", "Cal_73XX_MULTI"},
    {"QORIN-73XX-MULTI", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-73XX-MULTI", "Variable/ChnCnt/AI", "8"},
    {"QORIN-73XX-MULTI", "Variable/RangeDef[count(*) = 6]/ID5", "30"},
    {"QORIN-73XX-MULTI", "Variable/LPF[count(*) = 4]/ID3", "2000000"},
    {"QORIN-73XX-MULTI", "Variable/HPF[not(ID0) and count(*) = 2]/ID2", "0.16"},
    {"QORIN-73XX-MULTI", "Variable/BridgeRes[count(*) = 8]/ID2", "350"},
    {"QORIN-73XX-MULTI", "Variable/ShuntRes/ID0", "50"},
    {"QORIN-73XX-MULTI", "ChannelProperties/AI0/Mode[@Mode='Voltage']/Excitation[@Unit='V' and @Default='1']/ID1", "5"},
    {"QORIN-73XX-MULTI", "ChannelProperties/AI1/Mode[@Mode='Bridge']/InputType/ID2", "BRQUARTER3W"},
    {"QORIN-73XX-MULTI", "ChannelProperties/AI1/Mode[@Mode='Bridge']/Excitation/ID2", "10"},
    {"QORIN-73XX-MULTI", "ChannelProperties/AI1/Mode[@Mode='Bridge']/shunttype/ID0", "Internal"},
    {"QORIN-73XX-MULTI", "ChannelProperties/AI4/Mode[@Mode='IEPE']/Excitation[@Unit='mA']/ID0", "4"},
    {"QORIN-73XX-MULTI", "ChannelProperties/AI7/Mode[@Mode='CAN']/Excitation/ID0", "24"},
    {"QORIN-73XX-MULTI", "ChannelProperties/AI7/Mode[@Mode='Calibration']/InputType/ID4", "ExtRef"},
    // A platinum thermometer linearised with the shared PTX table, imported into the family.
    {"QORIN-73XX-MULTI", "ChannelProperties/AI7/Mode[@Mode='RTD-Temperature']/LinearisationTable/ID0", "ptx"},
    {"QORIN-73XX-MULTI", "ChannelProperties/AI7/Mode[@Mode='RTD-Temperature']/Excitation[@Unit='mA']/ID0", "1"},
    {"QORIN-73XX-MULTI", "Variable/LinearizationTables/PTX[@Res0='100 Ohm'][count(Entry) = 106]", nullptr},
    {"QORIN-73XX-MULTI", "Variable/LinearizationTables/TC_K[@ValUnit='mV']/Entry", nullptr},
    {"QORIN-73XX-POWER", "BoardInfo/BoardName", "QORIN-73XX-POWER"},
    {"QORIN-73XX-POWER", "BoardSetup/BaseBoard/Archetype", "TAT_73XX_POWER"},
    {"QORIN-73XX-POWER", "BoardSetup/BaseBoard/BoardTypeWord", "02000009"},
    {"QORIN-73XX-POWER", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_73xx_Power']", nullptr},
    {"QORIN-73XX-POWER", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_73xx_POWER"},
    {"QORIN-73XX-POWER", "BoardSetup/BaseBoard/Updater/ARefUpdateType", "ARefUpdate_73xx_POWER"},
    {"QORIN-73XX-POWER", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_73xx_POWER"},
    {"QORIN-73XX-POWER", "BoardSetup/BaseBoard/Updater/CtrimmUpdateType", "CtrimmUpdate_73xx_POWER_Hf_Tune"},
    {"QORIN-73XX-POWER", "BoardSetup/BaseBoard/TedsType", "Teds_73XX_POWER"},
    {"QORIN-73XX-POWER", "BoardSetup/BaseBoard/CalAccessType", "Cal_73XX_POWER"},
    {"QORIN-73XX-POWER", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/adcmode/ID3", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/adcmaxsamplerate/ID0", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/adcphasecompensation/ID0", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/zeropaddingmode/ID2", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/upsampling/ID0", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/iirfilter_val/ID1", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/iirfilter_type/ID1", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/iirfilter_order/ID3", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/iirfilterdelaycompensationenabled/ID1", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI1/Mode[@Mode='Voltage']/delaycompensation/ID0", nullptr},
    {"QORIN-73XX-POWER-V2", "BoardInfo/BoardName", "QORIN-73XX-POWER-V2"},
    {"QORIN-73XX-POWER-V2", "BoardSetup/BaseBoard/Archetype", "TAT_73XX_POWER"},
    {"QORIN-73XX-POWER-V2", "BoardSetup/BaseBoard/BoardTypeWord", "0200000F"},
    {"QORIN-73XX-POWER-V2", "BoardSetup/BaseBoard/InitSequence/Function[@Name='init_Qorin3_73xx_Power_V2']", nullptr},
    {"QORIN-73XX-POWER-V2", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_73xx_POWER_V2"},
    {"QORIN-73XX-POWER-V2", "BoardSetup/BaseBoard/Updater/ARefUpdateType", "ARefUpdate_73xx_POWER"},
    {"QORIN-73XX-POWER-V2", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_73xx_POWER_V2"},
    {"QORIN-73XX-POWER-V2", "BoardSetup/BaseBoard/Updater/CtrimmUpdateType", "CtrimmUpdate_73xx_POWER_V2_Hf_Tune"},
    {"QORIN-73XX-POWER-V2", "BoardSetup/BaseBoard/TedsType", "Teds_73XX_POWER"},
    {"QORIN-73XX-POWER-V2", "BoardSetup/BaseBoard/CalAccessType", "Cal_73XX_POWER"},
    {"QORIN-73XX-POWER-V2", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/adcmode/ID3", nullptr},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/adcmaxsamplerate/ID0", nullptr},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/adcphasecompensation/ID0", nullptr},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/zeropaddingmode/ID2", nullptr},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/upsampling/ID0", nullptr},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/iirfilter_val/ID1", nullptr},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/iirfilter_type/ID1", nullptr},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/iirfilter_order/ID3", nullptr},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/iirfilterdelaycompensationenabled/ID1", nullptr},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI1/Mode[@Mode='Voltage']/delaycompensation/ID0", nullptr},
    {"QORIN-73XX-POWER", "ChannelProperties/AI5/Mode[@Mode='Voltage']/lpfilter_val/ID2", "2000000"},
    {"QORIN-73XX-POWER-V2", "Variable/LPF[count(*) = 3]/ID1", "1000000"},
    {"QORIN-73XX-POWER-V2", "Variable/LPF/ID2", "5000000"},
    {"QORIN-73XX-POWER-V2", "ChannelProperties/AI5/Mode[@Mode='Voltage']/InputType/ID3", "InputLo"},
    {"QORIN-73XX-SUB", "BoardInfo/BoardName", "QORIN-73XX-SUB"},
    {"QORIN-73XX-SUB", "BoardSetup/BaseBoard/Archetype", "TAT_73XX_SUB"},
    {"QORIN-73XX-SUB", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_73xx_Sub']", nullptr},
    {"QORIN-73XX-SUB", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_73xx_SUB"},
    {"QORIN-73XX-SUB", "BoardSetup/BaseBoard/TedsType", "Teds_73XX_SUB"},
    {"QORIN-73XX-SUB", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-73XX-SUB", "ChannelProperties/AI0/Mode[@Mode='Voltage']/ChannelFeatures/ID0", "SupportTEDS"},
    {"QORIN-47XX-AO", "BoardInfo/BoardName", "QORIN-47XX-AO"},
    {"QORIN-47XX-AO", "BoardSetup/BaseBoard/Archetype", "TAT_47XX_AO"},
    {"QORIN-47XX-AO", "BoardFeatures/AI/Channels", "4"},
    {"QORIN-47XX-AO", "Variable/ChnCnt/AI", "4"},
    {"QORIN-47XX-AO", "ChannelProperties/AI3[@Default='ConstOutput']/Used[@Default='1']/ID1", "True"},
    {"QORIN-47XX-AO-8", "BoardInfo/BoardName", "QORIN-47XX-AO-8"},
    {"QORIN-47XX-AO-8", "BoardSetup/BaseBoard/Archetype", "TAT_47XX_AO"},
    {"QORIN-47XX-AO-8", "BoardFeatures/AI/Channels", "8"},
    {"QORIN-47XX-AO-8", "Variable/ChnCnt/AI", "8"},
    {"QORIN-47XX-AO-8", "ChannelProperties/AI7[@Default='ConstOutput']/Used[@Default='1']/ID1", "True"},
    {"QORIN-47XX-AO", "BoardSetup/BaseBoard/BoardTypeWord", "0200000D"},
    {"QORIN-47XX-AO-8", "BoardSetup/BaseBoard/BoardTypeWord", "02000014"},
    {"QORIN-47XX-AO", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initQorin_47xx_AO']", nullptr},
    {"QORIN-47XX-AO", "BoardSetup/BaseBoard/CalAccessType", "Cal_47XX_AO"},
    {"QORIN-47XX-AO", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_47xx_AO"},
    {"QORIN-47XX-AO", "BoardSetup/BaseBoard/Updater/DiUpdateType", "DiUpdate_47xx_AO"},
    {"QORIN-47XX-AO", "BoardSetup/BaseBoard/Updater/StreamDataEnUpdateType", "StreamDataEn_47xx_AO"},
    {"QORIN-47XX-AO", "BoardSetup/BaseBoard/Updater/AdcEnUpdateType", "UpdateAdcEnNoneUpdater"},
    {"QORIN-47XX-AO", "BoardFeatures/Discret/Channels", "20"},
    {"QORIN-47XX-AO", "AcquisitionProperties/AcqProp/OutputSampleRate[@Unit='Hz']/ID0", "1000"},
    {"QORIN-47XX-AO", "AcquisitionProperties/AcqProp/ResolutionAO[@Default='0']/ID0", "24"},
    {"QORIN-47XX-AO", "ChannelProperties/AI0/Mode[@Mode='MonitorOutput']/sourcechannel_a/ID7", "AI7"},
    {"QORIN-47XX-AO", "ChannelProperties/AI1/Mode[@Mode='MathOutput']/sourcechannel_b/ID24", "ZERO"},
    {"QORIN-47XX-AO", "ChannelProperties/AI1/Mode[@Mode='MathOutput']/MathOperation/ID2", "Mult"},
    {"QORIN-47XX-AO", "ChannelProperties/AI2/Mode[@Mode='ConstOutput']/sourcechannel_a/ID0", "CONST0"},
    {"QORIN-47XX-AO", "ChannelProperties/AI3/Mode[@Mode='FunctionGenerator']/WaveForm/ID3", "PATTERN0"},
    {"QORIN-47XX-AO", "ChannelProperties/AI3/Mode[@Mode='FunctionGenerator']/Frequency[@Unit='Hz']/ID0", "1000"},
    {"QORIN-47XX-AO", "ChannelProperties/AI3/Mode[@Mode='FunctionGenerator']/DutyCycle[@Type='Square' and @Unit='%']", nullptr},
    {"QORIN-47XX-AO", "ChannelProperties/AI0/Mode[@Mode='StreamOutput']/OutputMode/ID1", "HighResolution"},
    {"QORIN-47XX-AO", "ChannelProperties/AI0/Mode[@Mode='ChannelSum']/Coefficient8/ID0", "1"},
    {"QORIN-47XX-AO", "ChannelProperties/AI0/Mode[@Mode='ModeOff']", nullptr},
    {"QORIN-47XX-AO", "ChannelProperties/Discret19/Mode[@Mode='DIO']/direction[@Default='2']/ID2", "inputoutput"},
    {"QORIN-47XX-AO", "SharedChannelProperties/SourceChannel_A_CONST/Const7/ID0", "0"},
    {"QORIN-47XX-AO", "SharedChannelProperties/FGenProperties/LookupCsv3", nullptr},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Updater/UartUpdateType", "UartUpdate_73xx_dlv"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/Updater/DiUpdateType", "DiUpdate_7324_DLV"},
    {"QORIN-7324-dLV", "BoardSetup/BaseBoard/IdLedType", "IdLed_7324_DLV"},
    {"QORIN-7324-dLV", "ChannelProperties/UART0[@Default='NMEA']/Mode[@Mode='Raw']/SyncCounter/ID0", "none"},
    {"QORIN-DIO3900", "BoardInfo/BoardName", "QORIN-DIO3900"},
    {"QORIN-DIO3900", "BoardSetup/BaseBoard/Archetype", "TAT_DI39"},
    {"QORIN-DIO3900", "BoardSetup/BaseBoard/BoardTypeWord", "02000019"},
    {"QORIN-DIO3900", "BoardSetup/BaseBoard/InitFunction", "initQorin_DIO39"},
    {"QORIN-DIO3900", "BoardSetup/BaseBoard/IdLedType", "IdLed_DI39"},
    {"QORIN-DIO3900", "BoardSetup/BaseBoard/Updater/DiUpdateType", "DiUpdate_Base"},
    {"QORIN-DIO3900", "BoardSetup/BaseBoard/Updater/AdcEnUpdateType", "UpdateAdcEnNoneUpdater"},
    {"QORIN-DIO3900", "BoardFeatures/Discret/DIO", "64"},
    {"QORIN-DIO3900", "Variable/DIOLPFlt/ID0", "0"},
    {"QORIN-DIO3900", "Variable/DIOLPFlt/ID7", "100000"},
    {"QORIN-DIO3900", "ChannelProperties/Discret0[@Default='DI']/Used[@Default='0']/ID1", "True"},
    {"QORIN-DIO3900", "ChannelProperties/Discret63/Mode[@Mode='DIO']/direction[@Default='0']/ID1", "output"},
    {"QORIN-DIO3900", "ChannelProperties/Discret63/Mode[@Mode='DIO']/filter[@Unit='Hz']/ID4", "5000"},
    {"QORIN-86XX-LV-ACC", "BoardInfo/BoardName", "QORIN-86XX-LV-ACC"},
    {"QORIN-86XX-LV-ACC", "BoardSetup/BaseBoard/Archetype", "TAT_86XX_LV_ACC"},
    {"QORIN-86XX-LV-ACC", "BoardSetup/BaseBoard/BoardTypeWord", "02000016"},
    {"QORIN-86XX-LV-ACC", "BoardSetup/BaseBoard/InitSequence/Function[@Name='init_Qorin3_86xx_LV_ACC']", nullptr},
    {"QORIN-86XX-LV-ACC", "BoardSetup/BaseBoard/CalAccessType", "Cal_86XX_LV_ACC"},
    {"QORIN-86XX-LV-ACC", "BoardSetup/BaseBoard/TedsType", "Teds_86XX_LV_ACC"},
    {"QORIN-86XX-LV-ACC", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_86xx_LV_ACC"},
    {"QORIN-86XX-LV-ACC", "BoardSetup/BaseBoard/Updater/DiUpdateType", "DiUpdate_86xx_LV_ACC"},
    {"QORIN-86XX-LV-ACC", "BoardSetup/BaseBoard/Updater/CntUpdateType", "CntUpdate_86XX_LV_ACC"},
    {"QORIN-86XX-LV-ACC", "BoardSetup/BaseBoard/Updater/CtrimmUpdateType", "CtrimmUpdate_86XX_LV_ACC"},
    {"QORIN-86XX-LV-ACC", "BoardFeatures/AI/Channels", "6"},
    {"QORIN-86XX-LV-ACC", "BoardFeatures/CNT/Channels", "1"},
    {"QORIN-86XX-LV-ACC", "BoardFeatures/Discret/Channels", "18"},
    {"QORIN-86XX-LV-ACC", "Variable/ChnCnt/AI", "6"},
    {"QORIN-86XX-LV-ACC", "Variable/RangeDef/ID9", nullptr},
    {"QORIN-86XX-LV-ACC", "Variable/LPF/ID0", "1000000"},
    {"QORIN-86XX-LV-ACC", "Variable/LPF/ID1", "333000"},
    {"QORIN-86XX-LV-ACC", "Variable/LPF/ID2", "100000"},
    {"QORIN-86XX-LV-ACC", "Variable/HPF/ID1", "0"},
    {"QORIN-86XX-LV-ACC", "Variable/HPF/ID2", nullptr},
    {"QORIN-86XX-LV-ACC", "ChannelProperties/AI5/Mode[@Mode='IEPE']/InputType/ID3", "IEPETEDSScan"},
    {"QORIN-86XX-LV-ACC", "ChannelProperties/AI0/Mode[@Mode='IEPE']/Excitation[@Unit='mA']/ID0", "4"},
    {"QORIN-86XX-LV-ACC", "ChannelProperties/AI0/Mode[@Mode='Voltage']/firfilter_advantialiasing/ID1", "On"},
    {"QORIN-86XX-LV-ACC", "ChannelProperties/AI0/Mode[@Mode='Calibration']/InputType/ID0", "CalSource"},
    {"QORIN-86XX-LV-ACC", "ChannelProperties/AI0/Mode[@Mode='Voltage']/ChannelFeatures/ID0", "SupportTEDS"},
    {"QORIN-86XX-LV-ACC", "ChannelProperties/CNT0[@Default='Events']/Mode[@Mode='Events']/Source_A/ID0", "Input_AI1"},
    {"QORIN-86XX-LV-ACC", "ChannelProperties/CounterSignalSources/Signal[@Name='Input_AI1']/Threshold", nullptr},
    {"QORIN-86XX-LV-ACC", "ChannelProperties/Discret17[@Default='DI']/Used/ID1", "True"},
    {"QORIN-CAN-FD", "BoardSetup/BaseBoard/Updater/DiUpdateType", "DiUpdate_CANFD"},
    {"QORIN-CAN-FD", "BoardFeatures/Discret/DIO", "64"},
    {"QORIN-CAN-FD", "ChannelProperties/Discret63[@Default='DI']/Mode[@Mode='DI']/direction/ID0", "input"},
    // The compact system's TIRVO board: its plug-ins, the PELTRA data path and SocketCAN's two
    // interfaces.
    {"PELTRA-TIRVO", "BoardInfo/BoardName", "PELTRA-TIRVO"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/Archetype", "TAT_PELTRA"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/BoardTypeWord", "40000000"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initPeltra']", nullptr},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/TedsType", "Teds_Tirvo"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/AcqCtrl/StartStop", "tirvo"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_TIRVO"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/Updater/AdcEnUpdateType", "UpdateAdcEnTirvoUpdater"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/Updater/ARefUpdateType", "ARefUpdate_TIRVO"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/Updater/ResCmrUpdateType", "ResCmrUpdate_TIRVO"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/Updater/DiUpdateType", "DiUpdate_TIRVO"},
    {"PELTRA-TIRVO", "BoardSetup/BaseBoard/Updater/AcqDataPathType", "AcqDataPath_PELTRA"},
    {"PELTRA-TIRVO", "Variable/RangeDef[count(*) = 6]/ID5", "30"},
    {"PELTRA-TIRVO", "Variable/ChnCnt/CANFD", "2"},
    {"PELTRA-TIRVO", "ChannelProperties/AI7/Mode[@Mode='Bridge']/InputType/ID1", "BRHALF"},
    {"PELTRA-TIRVO", "ChannelProperties/AI7/Mode[@Mode='Voltage']/SensorSupply[@Unit='V']/ID3", "24"},
    {"PELTRA-TIRVO", "ChannelProperties/AI0/Mode[@Mode='ExcVoltMonitor']/Range/ID0", "1"},
    {"PELTRA-TIRVO", "ChannelProperties/AI0/Mode[@Mode='Calibration']/InputType/ID2", "ExtRef"},
    {"PELTRA-TIRVO", "ChannelProperties/Discret7[@Default='DI']/Mode[@Mode='DI']", nullptr},
    {"PELTRA-TIRVO", "ChannelProperties/Discret11[@Default='DO']/Mode[@Mode='DO']/direction/ID0", "output"},
    {"PELTRA-TIRVO", "ChannelProperties/ARef0[@Default='Disable']/Mode[@Mode='RefPos']/Value[@Unit='V']/ID5", "5"},
    {"PELTRA-TIRVO", "ChannelProperties/BoardCNT0/Mode[@Mode='Events']/Source_A/ID0", "ACQ_CLK"},
    {"PELTRA-TIRVO", "ChannelProperties/CANFD1/Mode[@Mode='HighSpeed']/BitTimingHigh/CANBitTimingParameters[@Prescaler='5']",
     nullptr},
    // The chassis controllers: their MCU, four CAN buses, the counters and the time receiver's link.
    {"QORIN-CTRL-V2", "BoardInfo/BoardName", "QORIN-CTRL-V2"},
    {"QORIN-CTRL-V2", "BoardSetup/BaseBoard/Archetype", "TAT_CTRL_V2"},
    {"QORIN-CTRL-V2", "BoardSetup/BaseBoard/BoardTypeWord", "8200000C"},
    {"QORIN-CTRL-V2A", "BoardInfo/BoardName", "QORIN-CTRL-V2A"},
    {"QORIN-CTRL-V2A", "BoardSetup/BaseBoard/Archetype", "TAT_CTRL_V2A"},
    {"QORIN-CTRL-V2A", "BoardSetup/BaseBoard/BoardTypeWord", "8200000D"},
    {"QORIN-CTRL-V2", "BoardSetup/BaseBoard/InitSequence/Function[@Name='initChassisController']", nullptr},
    {"QORIN-CTRL-V2", "BoardSetup/BaseBoard/McuType", "MCU_STM32_PTP_CC2"},
    {"QORIN-CTRL-V2", "BoardSetup/BaseBoard/Updater/CntUpdateType", "CntUpdate_CC2"},
    {"QORIN-CTRL-V2", "Variable/ChnCnt/CAN", "4"},
    {"QORIN-CTRL-V2", "Variable/ChnCnt/UART", "1"},
    {"QORIN-CTRL-V2", "ChannelProperties/CAN3[@Default='HighSpeed']/Mode[@Mode='HighSpeed']/Termination/ID1", "True"},
    {"QORIN-CTRL-V2", "ChannelProperties/CNT3/Mode[@Mode='Events']/Source_A/ID11", "50MHz"},
    {"QORIN-CTRL-V2", "ChannelProperties/UART0/ReceiverType/ID0", "cc2_receiver"},
    {"QORIN-CTRL-V2A", "BoardSetup/BaseBoard/McuType", "MCU_STM32_PTP_CC2"},
    {"QORIN-CTRL-V2A", "ChannelProperties/CAN0/Mode[@Mode='HighSpeed']/Termination/ID1", "True"},
    // The 7324 dLV behind the KM43D box: the 7324 entry with the box's TEDS access.
    {"QORIN-7324-dLV.KM43D", "BoardInfo/BoardName", "QORIN-7324-dLV.KM43D"},
    {"QORIN-7324-dLV.KM43D", "BoardSetup/BaseBoard/Archetype", "TAT_7324_DLV"},
    {"QORIN-7324-dLV.KM43D", "BoardSetup/BaseBoard/TedsType", "Teds_KM43D"},
    {"QORIN-7324-dLV.KM43D", "BoardSetup/BaseBoard/Updater/AiUpdateType", "AiUpdate_7324_DLV"},
    {"QORIN-7324-dLV.KM43D", "Variable/ChnCnt/UART", "1"},
    {"QORIN-UNKNOWN", "BoardInfo/BoardName", "QORIN-UNKNOWN"},
    {"QORIN-UNKNOWN", "BoardSetup/BaseBoard/Archetype", "TAT_UNKNOWN"},
};

// The fixture sets up the whole document pipeline around the real listing archive: a fake device
// table, redirected document locations, and the cache and manager singletons. GoogleTest builds a
// new object for each test, so the constructor and destructor bracket each test and no board or
// document should carry over from one to the next.
class ListingCatalogue : public ::testing::Test {
protected:
    // The initialisers run in the order the members are declared, not in the order written here.
    // So the saved backend mode is read, the log directory exists and the device table is in place
    // before the body below touches the device layer.
    ListingCatalogue()
        : locations_(std::make_shared<qn_testing::FakeDocumentLocations>()), scoped_(locations_), backend_(0)
    {
        // Tests run in backend mode 0. The mode is global state, so the destructor puts back the
        // value that savedMode_ read before this call.
        DevSetBackendMode(0);
        // The lookup of the archive starts from the library's own path, so pointing that path into
        // kLibraryDir makes the cache find ZkQorin.lst there;
        // ArchiveAndConfigurationLieBesideTheLibrary confirms the resulting path.
        locations_->libraryPath = (kLibraryDir / "libhxcor_api_x64.so").string();
        // The temporary directory is the same per-test directory that receives the log files, so
        // it must be set after logs_ is constructed.
        locations_->tempDir = logs_.dir.path().string();
        // The shared listing is static state that outlives a cache instance. It is dropped before
        // the new instance is created, so that this test reads the archive through the path just
        // set and not a listing loaded earlier in the process.
        DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
        // Has to exist before the body's end, where the default enclosure gets its document
        // through instance().
        QorinEnclosureMgr::CreateInstance();
        QorinBoardMgr::CreateInstance();
        // Runs once the cache and both managers exist and before the first document is generated
        // below.
        buildListingDocuments();
        QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
        // Boards prepared by prepareBoard name the default enclosure in their record, so that
        // enclosure needs a property document before any board document is merged or generated.
        enclosures.setEnclosurePropertyDoc(QorinEnclosureMgr::kDefaultEnclosure,
                                           GenerateEnclosurePropertyXML(QorinEnclosureMgr::kDefaultEnclosure));
    }
    // The body runs before the members are destroyed, so the device table, the fake locations and
    // the recording backend are still in place while the singletons are taken down. The managers
    // go in the reverse of the order they were created in.
    ~ListingCatalogue() override
    {
        // Restores the mode found before the constructor changed it, so tests outside this fixture
        // see the backend they expect.
        DevSetBackendMode(savedMode_);
        // Undoes buildListingDocuments while the cache and the managers still exist.
        clearListingDocuments();
        QorinBoardMgr::DestroyInstance();
        QorinEnclosureMgr::DestroyInstance();
        DocumentCache::DestroyInstance();
        // Drops the shared listing once more after the cache is gone, so a later fixture in this
        // process doesn't start with a listing loaded through this test's fake locations.
        DocumentCache::discardSharedBoardListing();
    }

    // Board n as the device layer and the EEPROM side leave it: its identity in the record and,
    // as for a simulated board, the catalogue's default base EEPROM document.
    QorinBoard& prepareBoard(int n, const Family& family)
    {
        // Only ever raises the count. With a count of 1, preparing board 3 makes it 4; preparing
        // board 0 again afterwards leaves it at 4, so boards prepared earlier stay within the
        // table.
        deviceTable().count = std::max(deviceTable().count, n + 1);
        QorinDeviceRecord& record = table_.record(n);
        // Marks the device as already opened.
        // ASimulatedBoardOpensEndToEndAndASecondOpenRebuildsNothing sets this back to 0, because
        // it follows the opening and closing of the device itself.
        record.m_opened = 1;
        // The four identity fields are what the merge has to work from, as it is called with the
        // board number alone. The casts keep the bit pattern: 0x8200000C becomes a negative number
        // but the same 32 bits.
        record.m_base_model = static_cast<int32_t>(family.baseModel);
        record.m_base_version = family.baseVersion;
        record.m_connector_model = static_cast<int32_t>(family.conModel);
        record.m_feature_bits = static_cast<int32_t>(family.featureSet);
        // Ties the board to the enclosure whose property document the constructor stored.
        record.m_enclosure_no = QorinEnclosureMgr::kDefaultEnclosure;
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(n);
        // A simulated board carries the catalogue's default base EEPROM document.
        const pugi::xml_node listing = DocumentCache::boardListing()->document_element();
        // The XPath compares text, so the model must have the catalogue's form of eight upper-case
        // hexadecimal digits: 0x02000005 becomes '02000005'. If key2Name doesn't find the
        // identity, the model FFFFFFFF is queried instead; that is how QORIN-UNKNOWN, with its
        // model 0x0BADB0A2, comes by the fallback document.
        const std::string query = fmt::format("BaseEEPromDefault/BaseEEPROM[BoardInfo/BaseModel='{:08X}']",
                                              key2Name(family.baseModel, family.baseVersion, family.conModel,
                                                       family.featureSet).found ? family.baseModel : 0xFFFFFFFF);
        // The board gets a document of its own. append_copy makes a deep copy, so whatever is done
        // to the board's document leaves the cached listing, which all boards share, unchanged.
        auto base = std::make_shared<pugi::xml_document>();
        // If the query matches nothing, the node is null and append_copy adds nothing, which
        // leaves an empty document. The calibration tests therefore assert that the document
        // element exists before they look below it.
        base->append_copy(listing.select_node(query.c_str()).node());
        board.setBaseEepromXml(base, 3);
        return board;
    }

    // The property document of board n with the identity, through merge, "__API" and generation.
    std::shared_ptr<pugi::xml_document> propertyDocument(int n, const Family& family)
    {
        // Must come first: the merge and the generation below receive only the board number, so
        // the identity and the base EEPROM document have to be in place already.
        QorinBoard& board = prepareBoard(n, family);
        // The merge result is stored in the board, where the generation step can pick it up; it is
        // not passed on as an argument.
        board.setMergedListingDoc(ProcessBoardListing_Merge(n));
        // A failed merge is reported as a null document, so callers assert on the returned pointer
        // before they use it.
        if (!board.getMergedListingDocShared())
            return nullptr;
        // The caller shares ownership of the result. Nodes taken from it are plain handles, so the
        // pointer must be kept for as long as such nodes are in use.
        return GenerateBoardPropertyXML(n, 0xFFFFFFFF);
    }

    // The property document of each catalogued family, and the board n that holds the family's
    // default base EEPROM document.
    template <class Check>
    void forEveryFamily(Check check)
    {
        // Each family gets a board number of its own, so the record and the base EEPROM document
        // of an earlier family are not overwritten while the loop goes on.
        int n = 0;
        for (const Family& family : kFamilies) {
            // Adds the family's name to any failure inside the callback, which is why the
            // callbacks below don't repeat it in their messages.
            SCOPED_TRACE(family.name);
            // Held for one pass of the loop only. The root passed to the callback belongs to it,
            // so a callback must not keep nodes beyond its own return.
            const auto document = propertyDocument(n, family);
            // Ends this helper, not the calling test, because a fatal assertion only returns from
            // the function it stands in. Likewise, a fatal assertion inside the callback ends the
            // work on that one family and the loop moves on to the next.
            ASSERT_NE(document, nullptr);
            // The post-increment hands over the board prepared in this pass and advances the
            // number for the next one. For the first family that is board 0, and n is 1
            // afterwards.
            check(document->document_element(), *QorinBoardMgr::instance()->getBoard(n++));
        }
    }

    // Declared first, so it is built before and destroyed after all the other members of the
    // fixture.
    LibraryModules modules_; // boards open as the library opens them
    // The initialiser runs before the constructor's body, so this holds the mode as it was before
    // DevSetBackendMode(0). Setting it in the body after that call would save the wrong value.
    int savedMode_ = DevGetBackendMode();
    // Owns the per-test directory; the constructor's body takes the temporary directory from it,
    // and one test puts its dev.log there.
    log_test::LogEnvironment logs_;
    // Stands in for the device table. Tests write identities and counts into its records and read
    // back what the property readers left there.
    qn_testing::ScopedDeviceTable table_;
    // Must stay declared above scoped_, which is constructed from this pointer; swapping the two
    // would hand over a pointer that isn't initialised yet. The fixture keeps its own reference so
    // that it can fill in the paths in the constructor's body.
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_;
    qn_testing::ScopedDocumentLocations scoped_;
    // Constructed last and so destroyed first of the members, after savedMode_ has been read and
    // after the destructor's body has restored the mode.
    qn_testing::RecordingDeviceBackend backend_;
};

// Establishes the ground the other tests stand on: the cache finds the archive through the library
// path, the four listing members load and have a root element, and the configuration file lies in
// the same directory.
TEST_F(ListingCatalogue, ArchiveAndConfigurationLieBesideTheLibrary)
{
    std::string path;
    // This overload also reports where the listing came from. The assertion is fatal because the
    // path has no meaning if no listing was found.
    ASSERT_NE(DocumentCache::boardListing(path), nullptr);
    EXPECT_EQ(path, (kLibraryDir / "ZkQorin.lst").string());
    // These are the names of the members inside the archive, not files in the directory;
    // CatalogueDocumentsLieFarWithinTheBoundsOfClientDocuments walks the same four.
    for (const char* member : {"BoardListing.xml", "EnclosureListing.xml", "FirmwareListing.xml", "TedsListing.xml"}) {
        pugi::xml_document document;
        EXPECT_TRUE(DocumentCache::loadFromListingArchive(document, "XML", member, kLibraryDir.string())) << member;
        // Loading and having content are looked at separately, so a member that loads without a
        // document element still fails here.
        EXPECT_TRUE(document.document_element()) << member;
    }
    // Only the presence is tested here. DefaultConfigurationBringsUpCataloguedBoardsAndEnclosures
    // parses the file.
    EXPECT_TRUE(std::filesystem::exists(kLibraryDir / "hxcor_api_config.xml"));
}

// Builds each family's document once and holds it against three things: the rows of
// kRequiredPaths, the absence of open imports, and the channel counts the property reader leaves
// in the device record. The loop stands in the test itself, so a fatal assertion here ends the
// whole test and the remaining families are not looked at.
TEST_F(ListingCatalogue, EveryFamilyHasThePathsItsReadersNeed)
{
    int n = 0;
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        const auto document = propertyDocument(n, family);
        ASSERT_NE(document, nullptr);
        const pugi::xml_node root = document->document_element();
        for (const RequiredPath& required : kRequiredPaths) {
            // The null test has to come first, since building a std::string from a null pointer is
            // undefined. The conversion makes this a comparison of text; two char pointers would
            // compare by address.
            if (required.family != nullptr && std::string(required.family) != family.name)
                continue;
            // Takes the first match in document order. A path such as
            // "ChannelProperties/AI0/Mode/Range/ID0" can match in several modes, so a row that
            // gives a value should select the mode with a predicate.
            const pugi::xml_node node = root.select_node(required.path).node();
            // Fatal, so that a missing element is reported by its path and not as a confusing
            // mismatch with an empty text on the lines below.
            ASSERT_TRUE(node) << required.path;
            if (required.value != nullptr) {
                EXPECT_EQ(xpugi::getNodeText(node), required.value) << required.path;
            }
        }
        // An import directive is replaced by the content it names while the document is built. One
        // left anywhere below the root, at whatever depth, means its target wasn't found.
        EXPECT_EQ(root.select_node(".//ImportFrom"), pugi::xpath_node()) << "every import resolves";

        Prop::Board properties(n);
        // Reading the document has two results: it fills the property tree, and it sets the
        // channel counts in the device record of the board number given to Prop::Board. The
        // comparisons below look at the second.
        EXPECT_GE(ProcessBoardProp(root, &properties), 0);
        // The AI count can be compared without asking whether it is declared, because a row of
        // kRequiredPaths for all families demands Variable/ChnCnt/AI and has already been applied
        // above.
        EXPECT_EQ(table_.record(n).m_channel_counts.ai, std::atoi(xpugi::getNodeText(root.first_element_by_path("Variable/ChnCnt/AI")).c_str()));
        // Pairs each declared count with a pointer to the record's member that must take it, so
        // one loop serves five kinds of channel. The digital lines are read from the DIO element
        // of BoardFeatures/Discret, not from its Channels element.
        for (const auto& [path, count] : {std::pair {"Variable/ChnCnt/CNT", &QorinChannelCounts::cnt},
                                          std::pair {"Variable/ChnCnt/UART", &QorinChannelCounts::uart},
                                          std::pair {"Variable/ChnCnt/CAN", &QorinChannelCounts::can},
                                          std::pair {"Variable/ChnCnt/CANFD", &QorinChannelCounts::canfd},
                                          std::pair {"BoardFeatures/Discret/DIO", &QorinChannelCounts::dio}}) {
            // A family that doesn't declare a kind of channel is passed over for that kind; the
            // record's value is then not compared with anything.
            if (const pugi::xml_node declared = root.first_element_by_path(path)) {
                // The pointer to member selects the field: QORIN-CAN declares 4 in
                // Variable/ChnCnt/CAN, so the record's can field must be 4 after the reading.
                EXPECT_EQ(table_.record(n).m_channel_counts.*count, std::atoi(xpugi::getNodeText(declared).c_str()))
                    << family.name << " " << path;
            }
        }
        // Advanced only at the end, because the record and the property tree above still need the
        // number of this family's board.
        ++n;
    }
}

// Every value the catalogue offers is one its property's reader takes: a name of the property's
// vocabulary or a number, so reading a family's document logs no error.
TEST_F(ListingCatalogue, EveryFamilysValuesAreOnesTheirReadersTake)
{
    // In the fixture's per-test directory, so other tests don't write to the same file.
    const std::filesystem::path devLog = logs_.dir.path() / "dev.log";
    uni::log::setLogAppend(false); // each set-up below empties the file
    // Together with the append setting this must be in force before the first log set-up inside
    // the loop.
    uni::log::setLogLevel(uni::log::LogOnError);
    forEveryFamily([&](const pugi::xml_node& root, QorinBoard& board) {
        // Runs after the family's document was built. As the set-up empties the file, what is read
        // back below comes from ProcessBoardProp alone and not from the merge or the generation.
        log_test::setUp({}, 0, devLog, 0);
        Prop::Board properties(board.getBoardNo());
        EXPECT_GE(ProcessBoardProp(root, &properties), 0);
        // Log lines may still be buffered; without the flush the file could look empty although an
        // error was logged.
        uni::log::flush();
        std::string logged;
        // Collects the messages in one string, so a failure prints the full text of what was
        // logged. A comparison of counts would only tell how many lines there were.
        for (const log_test::LogLine& line : log_test::readLog(devLog))
            logged += "[" + line.level + "] " + line.message + "\n";
        EXPECT_EQ(logged, "");
    });
}

// The FPGA type sizes a board's analog samples (the scan size comes from it), the board type
// chooses the layout that places them: one sample a 32-bit word for the Cyclone III layout and
// the legacy type, packed samples for the Avalon-bus, analog-output and TIRVO layouts. The
// CAN-FD layout carries no analog samples.
TEST_F(ListingCatalogue, EveryFamilysFpgaTypeSizesItsSamplesAsItsLayoutPlacesThem)
{
    forEveryFamily([](const pugi::xml_node& root, const QorinBoard&) {
        // Both inputs of the comparison lie in this element: Archetype leads to the layout,
        // FpgaType to the size of the samples.
        const pugi::xml_node base = root.first_element_by_path("BoardSetup/BaseBoard");
        // Goes from the Archetype text through the board type to the descriptors, the same mapping
        // that gives an opened board its layout.
        const auto descriptors = createScanDescriptors(boardTypeFromString(xpugi::getNodeText(base.child("Archetype"))));
        // A board type without a first descriptor has no layout to agree with, so the family is
        // passed over. The return leaves the callback only, and the loop goes on.
        if (!descriptors[0])
            return;
        const std::string fpga = xpugi::getNodeText(base.child("FpgaType"));
        // The descriptor's type decides which FPGA names are allowed: type 0 takes "Legacy" alone,
        // and any type without a case of its own needs one of the two packed names. A new
        // descriptor type therefore falls under the packed rule until it gets a case.
        switch (descriptors[0]->getDescriptorType()) {
        case 0:
            EXPECT_EQ(fpga, "Legacy");
            break;
        // Type 4 makes no demand on the FPGA name.
        case 4:
            break;
        default:
            EXPECT_TRUE(fpga == "Avalon" || fpga == "Lattice_1") << fpga;
        }
    });
}

// A board takes its channel counts from its base EEPROM document; the features its catalogue
// entry describes are those of the family's default document.
TEST_F(ListingCatalogue, EveryFamilysFeaturesAreThoseOfItsDefaultEepromDocument)
{
    // Pairs the two places where one channel count is written down: in the generated property
    // document and in the base EEPROM document the board was prepared with.
    struct Feature {
        const char* entry;  // below the property document
        const char* eeprom; // below the base EEPROM document's BoardFeatures
    };
    // Static so that the callback, which captures nothing, can still name it. Note that the
    // left-hand paths are not uniform: CANFD and UART are taken from Variable/ChnCnt, the others
    // from BoardFeatures.
    static const Feature features[] = {
        {"BoardFeatures/AI/Channels", "AI"},          {"BoardFeatures/CNT/Channels", "CNT"},
        {"BoardFeatures/BoardCNT/Channels", "BoardCNT"}, {"BoardFeatures/CAN/Channels", "CAN"},
        {"Variable/ChnCnt/CANFD", "CANFD"},           {"BoardFeatures/Discret/Channels", "Discret"},
        {"BoardFeatures/ARef/Channels", "ARef"},      {"Variable/ChnCnt/UART", "UART"},
    };
    forEveryFamily([](const pugi::xml_node& root, const QorinBoard& board) {
        // The board passed by forEveryFamily still holds the default document prepareBoard gave
        // it, so both sides of the comparison belong to the same family.
        const pugi::xml_node eeprom = board.getBaseEepromXml()->document_element().child("BoardFeatures");
        // atoi yields 0 for an empty text, so a kind of channel that neither document gives a
        // number for counts as 0 on both sides and agrees.
        const auto count = [](const pugi::xml_node& node) { return std::atoi(xpugi::getNodeText(node).c_str()); };
        for (const Feature& feature : features)
            EXPECT_EQ(count(root.first_element_by_path(feature.entry)), count(eeprom.child(feature.eeprom))) << feature.eeprom;
    });
}

// Every rate a family's limits allow lies within the rates its default factory calibration
// was taken at (an oversampling converter's rate too): the calibration brackets the rate.
TEST_F(ListingCatalogue, EveryFamilysCalibrationCoversItsRateLimits)
{
    forEveryFamily([](const pugi::xml_node& root, const QorinBoard& board) {
        const pugi::xml_node acquisition = root.first_element_by_path("AcquisitionProperties/AcqProp");
        const pugi::xml_node limits = acquisition.child("SampleRate");
        // pugixml returns 0 for an attribute that is missing or isn't a number, so these reads
        // don't throw, unlike the std::stod calls further down.
        const double lowest = limits.attribute("ProgMin").as_double();
        // Not constant, because an oversampling converter runs faster than the rate the client
        // sets and then raises the bound on the next lines.
        double highest = limits.attribute("ProgMax").as_double();
        if (const pugi::xml_node converter = acquisition.first_element_by_path("OverSamplingSampleRate/ID0"))
            highest = std::max(highest, std::stod(xpugi::getNodeText(converter)));
        const pugi::xml_node eeprom = board.getBaseEepromXml()->document_element();
        // The wildcard takes in each calibration method that has a SampleRate list, so a method
        // added to the catalogue is covered without a change here.
        for (const pugi::xpath_node& found : eeprom.select_nodes("CalMethod/*/SampleRate")) {
            std::vector<double> rates;
            // Keeps the points in document order. The comparisons use only the first and the last,
            // so the list must be written in ascending order.
            for (const pugi::xml_node point : found.node().children())
                rates.push_back(std::stod(xpugi::getNodeText(point)));
            // front() and back() are undefined on an empty vector, so an empty list has to end the
            // callback here.
            ASSERT_FALSE(rates.empty());
            // With the 7324 board's ProgMax of 200000 and no faster converter, for example, the
            // last point must be 200000 or more, and the first must not exceed ProgMin. The name
            // in the message is that of the calibration method, the parent of SampleRate.
            EXPECT_LE(rates.front(), lowest) << found.node().parent().name();
            EXPECT_GE(rates.back(), highest) << found.node().parent().name();
        }
    });
}

// Every rate a family's limits allow is one its clock PLL reaches, at the overclock of the
// converter band the rate falls in (the first band whose upper rate is not below it) and with
// no oversampling to lift it: the bottom and the top rate find a divider setting.
TEST_F(ListingCatalogue, EveryFamilysClockPllReachesItsRateLimits)
{
    forEveryFamily([](const pugi::xml_node& root, const QorinBoard&) {
        // The calculation below fits this one PLL, so families that name another one, or none, are
        // passed over.
        if (xpugi::getNodeText(root.first_element_by_path("BoardSetup/BaseBoard/Devices/PLL")) != "PLL_CY22150")
            return;
        const pugi::xml_node acquisition = root.first_element_by_path("AcquisitionProperties/AcqProp");
        const pugi::xml_node limits = acquisition.child("SampleRate");
        // Only the two ends of the allowed range are tried, each with its own band and its own
        // calculation.
        for (const char* limit : {"ProgMin", "ProgMax"}) {
            const float rate = limits.attribute(limit).as_float();
            // Zero stands for "no band found yet" and is tested after the loop.
            uint32_t overClock = 0;
            for (const pugi::xml_node band : acquisition.child("ADCFeatures").children()) {
                // The first band that is high enough wins, so the bands must be listed in
                // ascending order. For the 7324 board's top rate of 200000 the bands of 20000 and
                // 100000 are passed over and the one of 200000 is taken, which gives an overclock
                // of 32.
                if (std::stod(xpugi::getNodeText(band)) >= rate) {
                    overClock = band.attribute("AcqOverClock").as_uint();
                    break;
                }
            }
            // Zero here means either that no band reaches the rate or that the matching band lacks
            // its AcqOverClock attribute, since pugixml reads a missing number as 0. Calculating a
            // clock from it would make no sense, so the callback stops.
            ASSERT_NE(overClock, 0U) << limit << " " << rate << " lies in a converter band";
            pll::PllValues values;
            // Starts at 1, so the rate goes into the calculation without being multiplied up
            // beforehand.
            uint32_t divider = 1;
            // The result code and the values filled in are tested separately, so a call that
            // reports success but leaves no setting is caught as well.
            EXPECT_EQ(pll::calcPLL(nullptr, overClock, &values, &divider, rate), ERR_NONE);
            EXPECT_NE(values.P, 0U) << limit << " " << rate << " Hz has a PLL setting";
        }
    });
}

// A whole number as the board reads buffer limits and defaults: an optional sign, then digits.
bool wholeNumber(const std::string& text, long long& value)
{
    // Covers attributes that are absent, because pugixml returns an empty string for them.
    // EveryAcquiringFamilyHasUsableBufferDefaults relies on this: a missing Default, ProgMin or
    // ProgMax fails its assertion.
    if (text.empty())
        return false;
    // Receives the number of characters that std::stoll consumed.
    size_t used = 0;
    try {
        // Parses as much of the text as it can and stops at the first character that doesn't
        // belong to the number, so success here doesn't yet mean that the whole text is a number.
        // The caller's value is already overwritten at this point and should be used only if the
        // function returns true.
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        // std::stoll throws for text without a number and for one that is out of range; both count
        // as not being a whole number.
        return false;
    }
    // Rejects trailing characters: for "12ab" two of four characters were used, so the result is
    // false, and "1.5" fails in the same way after its first digit.
    return used == text.size();
}

// Every family that acquires opens with a usable geometry of both DMA buffers: a "Default"
// naming one of the property's ID elements, whose whole number lies within ProgMin..ProgMax.
// A client of the node sets only the block size; the block count must come from here.
TEST_F(ListingCatalogue, EveryAcquiringFamilyHasUsableBufferDefaults)
{
    // Board numbers advance for each family, including those that are passed over below because
    // they don't acquire.
    int n = 0;
    int acquiring = 0;
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.name);
        const auto document = propertyDocument(n++, family);
        ASSERT_NE(document, nullptr);
        const pugi::xml_node acquisition =
            document->document_element().first_element_by_path("AcquisitionProperties/AcqProp");
        // A family without acquisition properties has no buffers to describe, so it is left out
        // and not counted.
        if (!acquisition)
            continue;
        ++acquiring;
        for (const char* buffer : {"DMABuffer0", "DMABuffer1"}) {
            // With the two buffers this makes four properties per family, each of which needs its
            // own default and limits.
            for (const char* property : {"BlockSize", "BlockCount"}) {
                SCOPED_TRACE(std::string(buffer) + "/" + property);
                // Looking up a child of a null pugixml node gives another null node, so the chain
                // can't crash when DMA or the buffer is missing, and the one assertion below
                // covers all three steps.
                const pugi::xml_node node = acquisition.child("DMA").child(buffer).child(property);
                ASSERT_TRUE(node);
                long long position = 0;
                long long low = 0;
                long long high = 0;
                long long value = 0;
                // Default is a position, not the value itself. It is parsed strictly, as the text
                // goes into an element name next.
                ASSERT_TRUE(wholeNumber(node.attribute("Default").value(), position));
                ASSERT_TRUE(wholeNumber(node.attribute("ProgMin").value(), low));
                ASSERT_TRUE(wholeNumber(node.attribute("ProgMax").value(), high));
                // Turns the position into the element's name: a Default of "2" selects ID2, and it
                // is the text of ID2 that must lie within the limits.
                const pugi::xml_node chosen = node.child(("ID" + std::to_string(position)).c_str());
                ASSERT_TRUE(chosen) << "the default names an element";
                ASSERT_TRUE(wholeNumber(xpugi::getNodeText(chosen), value));
                // Both limits are inclusive. The two comparisons are not fatal, so one run reports
                // all four properties.
                EXPECT_LE(low, value);
                EXPECT_LE(value, high);
            }
        }
    }
    // Guards the test against passing without having looked at anything: if no family had
    // acquisition properties, the loop above would skip them all.
    EXPECT_GE(acquiring, 1);
}

// The catalogue's AI modes as the channel readers leave them in the property tree: the names
// the AI setters look up and the defaults they take.
TEST_F(ListingCatalogue, AiModesOfTheCatalogueReadIntoThePropertyTree)
{
    // Index 0 relies on QORIN-7324-dLV being the first row of kFamilies; the expected values below
    // are that board's.
    const auto document = propertyDocument(0, kFamilies[0]);
    ASSERT_NE(document, nullptr);
    Prop::Board properties(0);
    // Here the result must be exactly 0, while the loops over all families accept any result that
    // isn't negative.
    ASSERT_EQ(ProcessBoardProp(document->document_element(), &properties), 0);
    EXPECT_EQ(table_.record(0).m_channel_counts.ai, 16);
    // The first and the last of the sixteen channels stand for the others.
    for (int c : {0, 15}) {
        SCOPED_TRACE(c);
        const Prop::Channel* channel = properties.findChannel(c, PropChannelAI);
        ASSERT_NE(channel, nullptr);
        ASSERT_NE(channel->attributes.find("Default"), nullptr);
        // The channel's Default attribute names a mode, and the tests below look that mode up by
        // the same name.
        EXPECT_EQ(channel->attributes.find("Default")->toString(), "Voltage");
        // The readers resolve a default from its position to the value. The document says
        // Default='1' and ID1 is "True", and the tree gives the number 1.
        EXPECT_EQ(prop_util::getDefaultValue(channel->properties, "Used"), ValueVariant(1u));
        // Exactly the two modes Voltage and Calibration, so the at() calls below find their keys
        // and a mode added to this board has to be entered here.
        ASSERT_EQ(channel->modes.size(), 2u);
        const PropertyMap& voltage = channel->modes.at("Voltage").properties;
        // Names become numbers on the way: Default='1' selects ID1, the text "DIFF", and the tree
        // holds 4 for it. So 4 is neither the position nor part of the document's text.
        EXPECT_EQ(prop_util::getDefaultValue(voltage, "InputType"), ValueVariant(4u)) << "DIFF";
        // The unit is part of the key, and the name is in lower case although the element is
        // written Range. Default='2' selects ID2 with the text "10", and the reader turns this
        // single limit into the span from 10 down to -10.
        EXPECT_EQ(prop_util::getDefaultValue(voltage, "range Unit='V'").getSpan(), (ValueSpan {10, -10}));
        EXPECT_EQ(prop_util::getDefaultValue(voltage, "lpfilter_type"), ValueVariant(1u)) << "Butterworth";
        EXPECT_EQ(prop_util::getDefaultValue(voltage, "lpfilter_order"), ValueVariant(4u));
        // Default='1' picks ID1, 10000; the 100000 that kRequiredPaths demands is ID2, the entry
        // after it.
        EXPECT_EQ(prop_util::getDefaultValue(voltage, "lpfilter_val"), ValueVariant(10000.0f));
        EXPECT_EQ(prop_util::getDefaultValue(voltage, "delaycompensation"), ValueVariant(0.0f));
        EXPECT_EQ(prop_util::getDefaultValue(voltage, "adcmode"), ValueVariant(0u));
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(voltage.at("RangeUnit")->elements.size(), 1u);
        EXPECT_EQ(voltage.at("RangeUnit")->elements[0].value, ValueVariant(0x10000u));
        const PropertyMap& calibration = channel->modes.at("Calibration").properties;
        // The same property has another vocabulary entry as its default in this mode: position 0
        // is "CalSource", which the tree holds as 1.
        EXPECT_EQ(prop_util::getDefaultValue(calibration, "InputType"), ValueVariant(1u)) << "CalSource";
        EXPECT_EQ(prop_util::getDefaultValue(calibration, "range Unit='V'").getSpan(), (ValueSpan {10, -10}));
    }
}

// A board that opens asks the installed builders for its documents and reads its properties.
TEST_F(ListingCatalogue, BoardOpenBuildsItsDocumentsThroughTheBuilders)
{
    // The builders live on this test's stack while a global setting points at them, so they must
    // be uninstalled before the test returns.
    BoardPropertyDocuments builders([](int) { return 0; });
    // setBoardDocuments returns the builders installed so far, which the last line puts back.
    IfBoardDocuments* previous = setBoardDocuments(&builders);
    sim::QorinSystemSim::CreateInstance();
    // Called for its side effects: it gives board 0 its identity, base EEPROM document and merged
    // listing. The returned document is only tested for existence.
    ASSERT_NE(propertyDocument(0, kFamilies[0]), nullptr);
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
    // Drops the documents the line before the last left in the board. What the board holds after
    // open() was therefore made by open() through the installed builders.
    board.releaseDocuments();
    table_.record(0).m_channel_counts.ai = 16; // open trims to what the device reports
    EXPECT_GE(board.open(), 0);
    EXPECT_NE(board.getMergedListingDoc(), nullptr);
    ASSERT_NE(board.getPropertyDoc(), nullptr);
    // The name is read from the board's own information root, which shows that open() built the
    // document for this identity and not for the fallback.
    EXPECT_EQ(xpugi::getNodeText(board.getApiInfoDocRoot().child("BoardName")), "QORIN-7324-dLV");
    EXPECT_NE(board.getProperties(), nullptr);
    EXPECT_EQ(table_.record(0).m_channel_counts.ai, 16);
    // The simulator is taken down before the builders are restored, the reverse of the set-up.
    sim::QorinSystemSim::DestroyInstance();
    setBoardDocuments(previous);
}

// The whole open of a simulated board of the catalogued family: documents, identity,
// resources; the board was not open before and is not after.
TEST_F(ListingCatalogue, ASimulatedBoardOpensEndToEndAndASecondOpenRebuildsNothing)
{
    BoardPropertyDocuments builders([](int) { return 0; });
    IfBoardDocuments* previous = setBoardDocuments(&builders);
    // Records which boards were opened and closed at the device level; the two lists are compared
    // further down.
    qn_testing::FakeBoardCommands commands;
    // exchange sets the flag and returns the old value in one step. The flag is global, so the old
    // value is written back at the end.
    const bool simulated = simulationActive.exchange(true);
    // Created while the simulation flag is already set, and destroyed before the flag is restored.
    sim::QorinSystemSim::CreateInstance();

    // Only the identity and the base EEPROM document are prepared. The merge and the generation
    // are left to open().
    QorinBoard& board = prepareBoard(0, kFamilies[0]);
    ASSERT_TRUE(sim::QorinSystemSim::instance()->setupBoards(1));
    QorinDeviceRecord& record = table_.record(0);
    // Undoes the mark that prepareBoard set, so open() finds a device that isn't open and has to
    // open and close it itself.
    record.m_opened = 0;
    record.m_channel_counts.ai = 16; // as the simulated device reports it
    board.releaseDocuments();
    ASSERT_EQ(board.open(), 0);

    ASSERT_NE(board.getPropertyDoc(), nullptr);
    EXPECT_EQ(board.getDisplayName(), "QORIN-7324-dLV");
    // Compare with the display name above: the internal name is the same text in lower case.
    EXPECT_EQ(board.getInternalName(), "qorin-7324-dlv");
    EXPECT_EQ(board.getBoardType(), TAT_7324_DLV);
    EXPECT_EQ(board.getFpgaType(), 1) << "Avalon";
    // This family names a single InitFunction, so the list has one entry; families with an
    // InitSequence element list their functions there. The assertion is fatal because the first
    // entry is read next.
    ASSERT_EQ(board.getInitList().size(), 1U);
    EXPECT_EQ(board.getInitList()[0].name, "initQorin_7324_Family");
    // One layout at index 0 and none at index 1, which is what the archetype of this board leads
    // to.
    EXPECT_TRUE(board.hasScanDescriptor(0));
    EXPECT_FALSE(board.hasScanDescriptor(1));
    EXPECT_EQ(board.getAiChannelCount(), 16);
    EXPECT_EQ(record.m_channel_counts.ai, 16);
    EXPECT_NE(board.getProperties(), nullptr);
    EXPECT_TRUE(board.getCalNode()) << "the default document's factory calibration";
    // The access object exists for this board although its connector model is 0xFFFFFFFF and not
    // that of the KM43D family.
    EXPECT_NE(board.getBackends()->getKM43DAccess(), nullptr);
    // The device was closed again after its data were read, and each open was matched by a close.
    // The documents and properties stay available all the same.
    EXPECT_EQ(record.m_opened, 0);
    EXPECT_EQ(commands.opened.size(), commands.closed.size());
    std::string directory;
    // Asks for the directory instead of assuming one, so the file is looked for where the library
    // itself writes it.
    ASSERT_EQ(uni::getSystemXmlDirectory(directory), 0);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(directory) / "Board0_Properties.XML"));

    // Raw pointers kept for comparison of identity. If the second open() built new objects in
    // place of these, the addresses would show it even when the contents are equal.
    const pugi::xml_document* document = board.getPropertyDoc();
    const Prop::Board* properties = board.getProperties();
    // Taken after the first open, so any further device access by the second one changes the
    // count.
    const size_t opens = commands.opened.size();
    // Opening a board that already has its documents succeeds and returns the same code as the
    // first time.
    EXPECT_EQ(board.open(), 0);
    EXPECT_EQ(board.getPropertyDoc(), document);
    EXPECT_EQ(board.getProperties(), properties);
    EXPECT_EQ(commands.opened.size(), opens) << "nothing touched the board";

    // Undoes the set-up in reverse: simulator, simulation flag, builders.
    sim::QorinSystemSim::DestroyInstance();
    simulationActive = simulated;
    setBoardDocuments(previous);
}

// Each catalogued key agrees with its listing entry and its default EEPROM document in the
// version bits that the lookups compare.
TEST_F(ListingCatalogue, KeysEntriesAndDefaultsAgree)
{
    // Works on the raw listing, without a board or a merge, so a disagreement shows up as such and
    // not as a wrong document later in the pipeline.
    const pugi::xml_node root = DocumentCache::boardListing()->document_element();
    for (const pugi::xpath_node& selected : root.select_nodes("Key2Name/KEY")) {
        const pugi::xml_node key = selected.node();
        const std::string model = key.attribute("BaseModel").value();
        const std::string version = key.attribute("BaseVersion").value();
        SCOPED_TRACE(model);
        // The text is later read as hexadecimal, where letters would be valid too; the catalogue's
        // versions keep to 0 to 9.
        EXPECT_EQ(version.find_first_not_of("0123456789"), std::string::npos) << "decimal digits only";
        // Three attributes must match at once, the base model and the family and type names from
        // the key. An entry that agrees in the model but is filed under another name is not
        // accepted.
        const std::string board = std::string("Listing/Board[@BaseModel='") + model + "' and @FamilyName='" +
                                  xpugi::getNodeText(key.child("FamilyName")) + "' and @BoardName='" +
                                  xpugi::getNodeText(key.child("Type")) + "']";
        const pugi::xml_node entry = root.select_node(board.c_str()).node();
        ASSERT_TRUE(entry);
        // Keeps only bits 12 to 19 of the version: "10000" gives 0x10000, and so would "10FFF",
        // because the lower three hexadecimal digits are masked out.
        const unsigned bits = std::stoul(version, nullptr, 16) & 0xFF000;
        // One matching SubType is enough; an entry may list others for different versions.
        bool subTypeAgrees = false;
        // A connector's SubType (by its "ConBv") carries no base version.
        for (const pugi::xml_node subType : entry.children("SubType")) {
            // The attribute is tested first because std::stoul throws on an empty string.
            if (subType.attribute("BaseVersion"))
                subTypeAgrees |= (std::stoul(subType.attribute("BaseVersion").value(), nullptr, 16) & 0xFF000) == bits;
        }
        EXPECT_TRUE(subTypeAgrees);
        // The default document is looked up by the model alone, just as prepareBoard does it, so
        // the first match for a model must carry the key's version.
        const std::string defaults = "BaseEEPromDefault/BaseEEPROM[BoardInfo/BaseModel='" + model + "']";
        const pugi::xml_node eeprom = root.select_node(defaults.c_str()).node();
        ASSERT_TRUE(eeprom);
        // Stricter than the comparison with the entry above: the two version texts must be equal
        // in full, not only in the masked bits.
        EXPECT_EQ(xpugi::getNodeText(eeprom.first_element_by_path("BoardInfo/BaseVersion")), version);
        EXPECT_TRUE(eeprom.first_element_by_path("BoardFeatures/ImportFrom")) << "the safe default points it elsewhere";
    }
    // The two fallbacks for boards that no key names. The entry's model FFFFFFFF is also what
    // prepareBoard queries when the lookup fails.
    EXPECT_TRUE(root.select_node("GlobalUsedListing/BoardFeatures/AllSafe"));
    EXPECT_TRUE(root.select_node("Listing/Board[@FamilyName='QORIN' and @BoardName='UNKNOWN' and @BaseModel='FFFFFFFF']"));
}

// Walks the simulated boards and enclosures of the shipped configuration and puts each through the
// same steps as the families above, so the configuration can't name hardware the catalogue doesn't
// know.
TEST_F(ListingCatalogue, DefaultConfigurationBringsUpCataloguedBoardsAndEnclosures)
{
    pugi::xml_document config;
    ASSERT_TRUE(config.load_file((kLibraryDir / "hxcor_api_config.xml").c_str()));
    const pugi::xml_node simulation = config.document_element().first_element_by_path("Configuration/Simulation");
    int n = 0;
    for (const pugi::xml_node entry : simulation.child("SimulatedBoards").children()) {
        // rfind with position 0 can match only at the beginning of the name, so this keeps
        // elements such as ID0 and ID1 and passes over other settings in the same section.
        if (std::string(entry.name()).rfind("ID", 0) != 0)
            continue;
        const pugi::xml_node key = entry.child("KEY");
        // The entry's identity is written as hexadecimal text and becomes a temporary Family. Its
        // name points into the config document, which lives until the end of the test. std::stoul
        // throws if an attribute is missing, and that fails the test.
        const Family family {entry.name(), static_cast<uint32_t>(std::stoul(key.attribute("BaseModel").value(), nullptr, 16)),
                             static_cast<uint32_t>(std::stoul(key.attribute("BaseVersion").value(), nullptr, 16)),
                             static_cast<uint32_t>(std::stoul(key.attribute("ConModel").value(), nullptr, 16)),
                             static_cast<uint32_t>(std::stoul(key.attribute("FeatureSet").value(), nullptr, 16))};
        SCOPED_TRACE(entry.name());
        // Tested on its own, because prepareBoard handles an unknown identity by falling back and
        // wouldn't report it.
        EXPECT_TRUE(key2Name(family.baseModel, family.baseVersion, family.conModel, family.featureSet).found);
        const auto document = propertyDocument(n++, family);
        ASSERT_NE(document, nullptr);
        // A document alone proves little, as an uncatalogued identity gets one too, under the name
        // QORIN-UNKNOWN.
        EXPECT_NE(xpugi::getNodeText(document->document_element().first_element_by_path("BoardInfo/BoardName")),
                  "QORIN-UNKNOWN");
    }
    // Also makes sure that the loop found entries at all; an empty section would otherwise pass.
    EXPECT_GE(n, 2);

    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    // Enclosure 0 has to exist before the loop addresses it.
    enclosures.setEnclosureCount(1);
    for (const pugi::xml_node entry : simulation.child("SimulatedEnclosures").children("ID0")) {
        const pugi::xml_node key = entry.child("KEY");
        QorinEnclosure& enclosure = enclosures.getEnclosure(0);
        // The identity comes from the EncName attribute, which despite its name holds a
        // hexadecimal number. It is set before the options are asked for, since the catalogue
        // entry depends on it.
        enclosure.setEncIdent(static_cast<uint32_t>(std::stoul(key.attribute("EncName").value(), nullptr, 16)));
        enclosure.setEncType(std::atoi(xpugi::getNodeText(entry.child("EncType")).c_str()));
        enclosure.setEncVersion(std::atoi(xpugi::getNodeText(entry.child("EncVersion")).c_str()));
        EXPECT_NE(enclosures.getOptionCatalogueEntry(0), nullptr) << "its option table is catalogued";
        // Two lookups in a row: the option's name "Interface" gives its id, and the id with the
        // configured text gives the value, which must be 0.
        EXPECT_EQ(enclosures.getOptionValue(0, enclosures.getOptionId(0, "Interface"),
                                            xpugi::getNodeText(entry.child("Interface"))),
                  0);
        // Generated from the type, version and identity just set on enclosure 0, so it has to come
        // after them.
        const auto document = GenerateEnclosurePropertyXML(0);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(xpugi::getNodeText(document->document_element().first_element_by_path("EnclosureInfo/Name")),
                  "KALO2-16");
    }
    const auto fallback = GenerateEnclosurePropertyXML(QorinEnclosureMgr::kDefaultEnclosure);
    ASSERT_NE(fallback, nullptr);
    // The identity is compared as text, so the upper-case letters and the leading zero count.
    EXPECT_EQ(std::string(fallback->document_element().child("EnclosureInfo").attribute("EncName").value()),
              "01FFFFF0");
}

// The compact system's own enclosure, which its boards' EEPROM documents name, and the
// identity an enclosure found by its chassis controllers takes until they are read.
TEST_F(ListingCatalogue, TheCompactSystemsAndTheControllersEnclosuresAreCatalogued)
{
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    enclosures.setEnclosureCount(1);
    // Both identities go through enclosure 0 in turn; the document is generated anew after each
    // change, so the second pass doesn't see the first one's name.
    for (const auto& [ident, name] :
         {std::pair {0x40000000U, "PELTRA-310"}, std::pair {0x01040899U, "KALO3-UNKNOWN"}}) {
        enclosures.getEnclosure(0).setEncIdent(ident);
        const auto document = GenerateEnclosurePropertyXML(0);
        ASSERT_NE(document, nullptr) << name;
        EXPECT_EQ(xpugi::getNodeText(document->document_element().first_element_by_path("EnclosureInfo/Name")), name);
    }
}

// The reference output of the catalogue: its modes in the property tree, and a real value in
// the default base EEPROM for each of its eight internal steps, just below its nominal step.
TEST_F(ListingCatalogue, ReferenceOutputAndItsRealSteps)
{
    // Besides the document, this gives board 0 its base EEPROM document, which the second half of
    // the test reads for the real steps.
    const auto document = propertyDocument(0, kFamilies[0]);
    ASSERT_NE(document, nullptr);
    Prop::Board properties(0);
    ASSERT_EQ(ProcessBoardProp(document->document_element(), &properties), 0);
    EXPECT_EQ(table_.record(0).m_channel_counts.aref, 1);
    const Prop::Channel* channel = properties.findChannel(0, PropChannelARef);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->modes.size(), 2u);
    EXPECT_EQ(channel->modes.at("RefPosOutDis").properties.size(), 1u) << "the reference runs while its output is off";
    // The key carries the unit, as with the ranges of the AI modes. The steps are taken from the
    // enabled mode; the disabled mode keeps a single property.
    const Prop::Property* nominal = channel->modes.at("RefPosOutEn").properties.at("Value Unit='V'");
    ASSERT_NE(nominal, nullptr);
    // Fatal, because the loop below indexes the elements up to 7.
    ASSERT_EQ(nominal->elements.size(), 8u);

    const pugi::xml_node steps =
        QorinBoardMgr::instance()->getBoard(0)->getBaseEepromXml()->document_element().first_element_by_path(
            "BaseCal/IntRef");
    ASSERT_TRUE(steps);
    // Position i links the two sources: ID<i> in the EEPROM document is the measured value for the
    // i-th nominal step of the property tree.
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const pugi::xml_node id = steps.child(("ID" + std::to_string(i)).c_str());
        ASSERT_TRUE(id);
        const float real = std::stof(xpugi::getNodeText(id));
        const float step = nominal->elements[i].getValue().getF();
        EXPECT_LT(real, step);
        // Together with the line above this allows up to 0.1 % below the nominal value: for the
        // last step of 10 V, something between 9.99 and 10.
        EXPECT_GT(real, step * 0.999F);
        // The first step has no neighbour below. For the others, a real value at or below the
        // previous nominal step would make two steps impossible to tell apart.
        if (i > 0) {
            EXPECT_GT(real, nominal->elements[i - 1].getValue().getF()) << "above the step below";
        }
    }
}

// The accelerometer family's default factory calibration: its six hardware ranges, the
// IEPE current source's calibration points and each channel's DAC words at them.
TEST_F(ListingCatalogue, AccelerometerDefaultCalibration)
{
    const Family& family = familyNamed("QORIN-73XX-ACC");
    // Calibration lies in the base EEPROM document, so preparing the board is enough and no
    // property document is generated. The root stays valid after this statement because the board
    // keeps the document.
    const pugi::xml_node root = prepareBoard(0, family).getBaseEepromXml()->document_element();
    ASSERT_TRUE(root);
    const pugi::xml_node ranges = root.first_element_by_path("CalMethod/AI_ADC/Range");
    // The same six as the family's hardware ranges ID0 to ID5 in kRequiredPaths. The assertion
    // below for ID5 of each channel relies on that numbering.
    ASSERT_EQ(std::distance(ranges.children().begin(), ranges.children().end()), 6);
    const pugi::xml_node iepe = root.select_node("CalMethod/AI_IEPEExcCur[@Unit='mA' and @Tag='1']").node();
    // The points fall, 8 mA first and 2 mA second, and a channel's own ID0 and ID1 belong to them
    // by number.
    EXPECT_EQ(xpugi::getNodeText(iepe.child("ID0")), "8");
    EXPECT_EQ(xpugi::getNodeText(iepe.child("ID1")), "2");
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        const pugi::xml_node channel = root.child("BaseCal").child(("AI" + std::to_string(c)).c_str());
        // ID1 is the second of the two points, so its presence shows that the channel has a word
        // for the lower current as well.
        EXPECT_TRUE(channel.select_node("IEPEExcCur[@Tag='1']/ID1"));
        EXPECT_TRUE(channel.select_node("ADC/Range/ID5/Gain"));
    }
}

// The multi-input family's default factory calibration: the excitation voltage and both
// current ranges, the IEPE current and the bridge shunt, each channel's words at their points,
// and the reference output's points below the document element's BaseCal.
TEST_F(ListingCatalogue, MultiInputDefaultCalibration)
{
    const Family& family = familyNamed("QORIN-73XX-MULTI");
    const pugi::xml_node root = prepareBoard(0, family).getBaseEepromXml()->document_element();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root.select_node("CalMethod/AI_ExcVoltage[@Unit='V' and @Tag='0']/ID1"));
    // The two current ranges meet at 20 mA: Tag 0 begins there and Tag 1 ends there. The tags also
    // link each method to the channel elements of the same tag below.
    EXPECT_TRUE(root.select_node("CalMethod/AI_ExcCur[@Unit='mA' and @Tag='0' and @Min='20']"));
    EXPECT_TRUE(root.select_node("CalMethod/AI_ExcCur[@Unit='mA' and @Tag='1' and @Max='20']"));
    EXPECT_TRUE(root.select_node("CalMethod/AI_IEPEExcCur[@Unit='mA' and @Tag='1']"));
    EXPECT_TRUE(root.select_node("CalMethod/AI_BridgeShunt[@Unit='uA' and @Tag='1']"));
    EXPECT_TRUE(root.select_node("BaseCal/IntRef/ID2"));
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        const pugi::xml_node channel = root.child("BaseCal").child(("AI" + std::to_string(c)).c_str());
        // Relative to the channel's element. Each path asks for the last point it expects, ID5 for
        // the six ranges, so a table cut short is noticed.
        for (const char* point : {"ExcVoltage[@Tag='0']/ID1", "ExcCur[@Tag='0']/ID1", "ExcCur[@Tag='1']/ID1",
                                  "IEPEExcCur[@Tag='1']/ID1", "BridgeShunt[@Tag='1']/ID1", "ADC/Range/ID5/Gain"})
            EXPECT_TRUE(channel.select_node(point)) << point;
    }
}

// Shared by the two 8652 multi-input boards. It returns void because a fatal assertion needs that;
// if the root is missing, only this call ends and the caller goes on with the next board.
void expectMulti8652Calibration(const pugi::xml_node& root)
{
    ASSERT_TRUE(root);
    // Fourteen ranges numbered from ID0, which is why each channel must have a gain at
    // ADC/Range/ID13.
    EXPECT_TRUE(root.select_node("CalMethod/AI_ADC/Range[count(*) = 14]"));
    EXPECT_TRUE(root.select_node("CalMethod/AI_ExcVoltage[@Unit='V' and @Tag='0']/ID1"));
    EXPECT_TRUE(root.select_node("CalMethod/AI_ExcCur[@Unit='mA' and @Tag='1' and @Max='20']"));
    EXPECT_TRUE(root.select_node("CalMethod/ThreeWireLineRes/ID1"));
    for (int c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        const pugi::xml_node channel = root.child("BaseCal").child(("AI" + std::to_string(c)).c_str());
        for (const char* point : {"ExcVoltage[@Tag='0']/ID1", "ExcCur[@Tag='0']/ID1", "ExcCur[@Tag='1']/ID1",
                                  "ThreeWireLineRes/ID1", "CMR/ID0", "ADC/Range/ID13/Gain"})
            EXPECT_TRUE(channel.select_node(point)) << point;
    }
}

// Both 8652 multi-input variants carry the same factory calibration points.
TEST_F(ListingCatalogue, Multi8652DefaultCalibration)
{
    // Both boards are prepared as board 0, one after the other. That works because the first one's
    // document is no longer needed when the second replaces it.
    for (const char* name : {"QORIN-8652-MULTI", "QORIN-8652-MULTI-A"}) {
        SCOPED_TRACE(name);
        expectMulti8652Calibration(prepareBoard(0, familyNamed(name)).getBaseEepromXml()->document_element());
    }
}

// The 86XX family's channel sections as the channel readers leave them: six AI channels in
// three modes with their filter settings, one counter and 18 digital lines.
// The calibration the 8652 accelerometer and strain-gauge updaters and reference outputs read:
// the excitation tables with each channel's words at their points, the limit monitors' points
// (accelerometer), and eight reference levels, each just below its nominal step.
TEST_F(ListingCatalogue, Dacc8652AndDstg8652DefaultCalibration)
{
    // Describes what one family must have: methods are XPaths below the document element,
    // channelPoints are XPaths below the BaseCal element of each channel.
    struct Board {
        const char* family;
        std::vector<std::string> methods;
        std::vector<std::string> channelPoints;
    };
    // The last range index follows from the count: nine ranges end at ID8, eight at ID7. The
    // excitation voltage table is listed for the strain-gauge board only, the monitor points for
    // the accelerometer board only.
    const Board boards[] = {
        {"QORIN-8652-DACC",
         {"CalMethod/AI_ADC/Range[count(*) = 9]", "CalMethod/AI_ExcCur/Range/ID1", "CalMethod/AI_ExcCur/Table/ID8",
          "CalMethod/AI_Monitor/Table/ID1"},
         {"ExcCur/Table/ID8", "MonitorInPos/ID1", "MonitorInNeg/ID0", "CMR/ID0", "ADC/Range/ID8/Gain"}},
        {"QORIN-8652-DSTG",
         {"CalMethod/AI_ADC/Range[count(*) = 8]", "CalMethod/AI_ExcCur/Table/ID5", "CalMethod/AI_ExcVoltage/Table/ID5"},
         {"ExcCur/Table/ID5", "ExcVoltage/Table/ID5", "ADC/Range/ID7/Gain"}},
    };
    for (const Board& board : boards) {
        SCOPED_TRACE(board.family);
        const pugi::xml_node root = prepareBoard(0, familyNamed(board.family)).getBaseEepromXml()->document_element();
        ASSERT_TRUE(root);
        for (const std::string& method : board.methods)
            EXPECT_TRUE(root.select_node(method.c_str())) << method;
        for (const char* table : {"CalMethod/AI_ExcCur/Table", "CalMethod/AI_ExcVoltage/Table"}) {
            // Starts at the largest float, so the first point passes whatever its value and each
            // later one is held against its predecessor.
            float previous = std::numeric_limits<float>::max();
            for (const pugi::xml_node point : root.first_element_by_path(table).children()) {
                const float value = std::stof(xpugi::getNodeText(point));
                // Strictly falling, so equal neighbours fail too. A table that a family doesn't
                // have yields no points, and the loop body isn't entered.
                EXPECT_LT(value, previous) << table << " falls";
                previous = value;
            }
        }
        for (int c = 0; c < 8; ++c) {
            const pugi::xml_node channel = root.child("BaseCal").child(("AI" + std::to_string(c)).c_str());
            for (const std::string& point : board.channelPoints)
                EXPECT_TRUE(channel.select_node(point.c_str())) << c << " " << point;
        }
        // Uses board 1 on purpose of order: preparing board 0 again would replace the document
        // that root still points into, and the reference levels below are read from it.
        const auto properties = propertyDocument(1, familyNamed(board.family));
        ASSERT_NE(properties, nullptr);
        const pugi::xml_node nominals = properties->document_element().first_element_by_path("ChannelProperties/ARef0/Mode/Value");
        const pugi::xml_node levels = root.first_element_by_path("BaseCal/IntRef");
        // Eight levels are demanded up front; the loop below visits what is there and couldn't
        // tell that one is missing.
        ASSERT_EQ(std::distance(levels.children().begin(), levels.children().end()), 8);
        for (const pugi::xml_node level : levels.children()) {
            // Matches the level to its nominal step by element name, so ID3 is compared with ID3
            // even if the two lists were ordered differently.
            const std::string nominal = xpugi::getNodeText(nominals.child(level.name()));
            ASSERT_FALSE(nominal.empty()) << level.name();
            // The same band as in ReferenceOutputAndItsRealSteps: below the nominal value by less
            // than 0.1 %, so a nominal 1 needs a level between 0.999 and 1.
            EXPECT_LT(std::stof(xpugi::getNodeText(level)), std::stof(nominal)) << level.name();
            EXPECT_GT(std::stof(xpugi::getNodeText(level)), std::stof(nominal) * 0.999F) << level.name();
        }
    }
}

// Follows one family's document into the property tree, with attention to defaults given by name,
// such as "Off" or "Auto", which the readers turn into the numbers expected below.
TEST_F(ListingCatalogue, LowVoltageAccelerometerModesReadIntoThePropertyTree)
{
    const auto document = propertyDocument(0, familyNamed("QORIN-86XX-LV-ACC"));
    ASSERT_NE(document, nullptr);
    Prop::Board properties(0);
    ASSERT_EQ(ProcessBoardProp(document->document_element(), &properties), 0);
    // The counts come from the reading just done, not from prepareBoard, which sets only the
    // identity in the record.
    EXPECT_EQ(table_.record(0).m_channel_counts.ai, 6);
    EXPECT_EQ(table_.record(0).m_channel_counts.cnt, 1);
    EXPECT_EQ(table_.record(0).m_channel_counts.dio, 18);
    // Channel 5 is the last of the six, so finding it shows that the whole row was read.
    const Prop::Channel* channel = properties.findChannel(5, PropChannelAI);
    ASSERT_NE(channel, nullptr);
    ASSERT_EQ(channel->modes.size(), 3u);
    const PropertyMap& iepe = channel->modes.at("IEPE").properties;
    // Each default is compared as the number the tree stores; the text after it is the catalogue's
    // name for that number.
    EXPECT_EQ(prop_util::getDefaultValue(iepe, "InputType"), ValueVariant(2u)) << "Input";
    EXPECT_EQ(prop_util::getDefaultValue(iepe, "firfilter_window"), ValueVariant(7u)) << "KAISER";
    EXPECT_EQ(prop_util::getDefaultValue(iepe, "firfilter_advantialiasing"), ValueVariant(0x7FFFF200u)) << "Off";
    // "Auto" has no frequency, yet the property holds floating-point values, so the name is stored
    // as a reserved large number that must not be taken for a corner in hertz.
    EXPECT_EQ(prop_util::getDefaultValue(iepe, "lpfilter_val"), ValueVariant(2147480576.0f)) << "Auto";
    ASSERT_NE(iepe.at("InputType"), nullptr);
    // Four entries, the last of which is the IEPETEDSScan that kRequiredPaths demands at ID3.
    EXPECT_EQ(iepe.at("InputType")->elements.size(), 4u);
    EXPECT_NE(properties.findChannel(0, PropChannelAI)->modes.at("Voltage").properties.count("ChannelFeatures"), 0u);
}

// The 86XX family's default factory calibration: its ten hardware ranges, the IEPE current
// source's calibration points and each channel's DAC words and divider trim.
TEST_F(ListingCatalogue, LowVoltageAccelerometerDefaultCalibration)
{
    const Family& family = familyNamed("QORIN-86XX-LV-ACC");
    const pugi::xml_node root = prepareBoard(0, family).getBaseEepromXml()->document_element();
    ASSERT_TRUE(root);
    const pugi::xml_node ranges = root.first_element_by_path("CalMethod/AI_ADC/Range");
    // Ten ranges, in line with RangeDef/ID9 being the highest index kRequiredPaths asks for in
    // this family.
    EXPECT_EQ(std::distance(ranges.children().begin(), ranges.children().end()), 10);
    const pugi::xml_node iepe = root.select_node("CalMethod/AI_IEPEExcCur[@Unit='mA' and @Tag='1']").node();
    EXPECT_EQ(xpugi::getNodeText(iepe.child("ID0")), "8");
    EXPECT_EQ(xpugi::getNodeText(iepe.child("ID1")), "2");
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        const pugi::xml_node channel = root.child("BaseCal").child(("AI" + std::to_string(c)).c_str());
        // The values are compared as text and are the same for all six channels, since this is a
        // default document and not the calibration of a particular board.
        EXPECT_EQ(xpugi::getNodeText(channel.select_node("IEPEExcCur[@Tag='1']/ID0").node()), "3200");
        EXPECT_EQ(xpugi::getNodeText(channel.first_element_by_path("DividerCapTuning/ID0")), "7");
    }
    // The loop proves that AI0 to AI5 are there; this line proves that the document doesn't go on
    // with a seventh channel.
    EXPECT_FALSE(root.child("BaseCal").child("AI6"));
}

// The bounds of what a client may hand in or add lie far above what the catalogue holds: its
// documents nest a sixteenth of the depth a client's may, a client may add to a board's
// property document many times the fullest one (its nodes and attributes, as the bound counts
// them), and one value may carry it whole.
TEST_F(ListingCatalogue, CatalogueDocumentsLieFarWithinTheBoundsOfClientDocuments)
{
    size_t deepest = 0;
    size_t fullestNodes = 0;
    size_t fullestBytes = 0;
    // Keeps the maximum of each figure separately, so the deepest, the fullest and the largest
    // document may be three different ones.
    const auto measure = [&](const pugi::xml_node& document) {
        // The client bound is passed as the limit of the walk, so the depth is measured only as
        // far as that bound.
        deepest = std::max(deepest, xpugi::levelsBelow(document, xpugi::kMaxClientDepth));
        const xpugi::SubtreeSize size = xpugi::measureSubtree(document);
        // Nodes and attributes are added up before the maximum is taken, because the limit on
        // growth counts them together.
        fullestNodes = std::max(fullestNodes, size.nodes + size.attributes);
        fullestBytes = std::max(fullestBytes, size.bytes);
    };
    for (const char* member : {"BoardListing.xml", "EnclosureListing.xml", "FirmwareListing.xml", "TedsListing.xml"}) {
        pugi::xml_document document;
        ASSERT_TRUE(DocumentCache::loadFromListingArchive(document, "XML", member, kLibraryDir.string())) << member;
        measure(document);
    }
    // An exact figure: a listing that nests deeper has to change this number, and with it the 14
    // in the comparison with the client bound below.
    EXPECT_EQ(deepest, 14U) << "the listings, each board's documents among them";
    // The listings are far larger than a single board's document. All three figures start again,
    // so that the factors below refer to board documents alone.
    deepest = 0;
    fullestNodes = 0;
    fullestBytes = 0;
    size_t longestText = 0;
    forEveryFamily([&](const pugi::xml_node& root, const QorinBoard& board) {
        // Measures from the document node above the root element, so the count covers the whole
        // document as it does for the listings and the EEPROM documents.
        measure(root.root());
        measure(*board.getBaseEepromXml());
        // The length of the document written out as text, which is what a client would pass if it
        // handed the whole document over as one value.
        longestText = std::max(longestText, xpugi::toString(root, false).size());
    });
    EXPECT_EQ(deepest, 11U) << "the property documents built, and the base EEPROM documents";
    // 16 times 14 is 224, so the client's depth limit must be at least that.
    EXPECT_LE(16 * 14U, xpugi::kMaxClientDepth);
    // The factor is the headroom: if the fullest document had 10000 nodes and attributes, the
    // limit would have to be at least 200000. The message prints the measured figure, so a failure
    // shows how far the catalogue has grown.
    EXPECT_LE(20 * fullestNodes, kMaxXmlDocumentNodes) << fullestNodes;
    EXPECT_LE(30 * fullestBytes, kMaxXmlDocumentBytes) << fullestBytes;
    // The headroom is smaller here, three times the longest text, since a value only needs to
    // carry one document and not the growth of many changes.
    EXPECT_LE(3 * longestText, kMaxXmlValueBytes) << "one value may carry a whole board document";
}

} // namespace listing_catalogue_test
