#include "qorin_api/top_level_api/services/board_info/board_info_tables.h"

#include "qorin_api/top_level_api/services/board_info/board_documents.h"
#include "qorin_api/top_level_api/services/board_info/board_features.h"
#include "qorin_api/top_level_api/services/board_info/board_identity_targets.h"
#include "qorin_api/top_level_api/services/board_info/board_info_rows.h"
#include "qorin_api/top_level_api/services/board_info/board_temperatures.h"
#include "qorin_api/top_level_api/services/board_info/channel_groups.h"
#include "qorin_api/top_level_api/services/board_info/hardware_check_rows.h"
#include "qorin_api/top_level_api/services/board_info/config_targets.h"
#include "qorin_api/top_level_api/services/board_info/listing_entries.h"
#include "qorin_api/top_level_api/services/board_info/scan_descriptor_targets.h"
#include "qorin_api/top_level_api/chips/bus_api/write_uart_prop.h"
#include "qorin_api/top_level_api/services/mcu_board_info/clock_compensation_mac.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/virtual_target/virtual_target.h"

#include <array>
#include <type_traits>

namespace board_info_tables {

// The handler form a handler's type stands for: 1 board form, 4 target form.
template <class Handler>
constexpr int32_t formOf()
{
    if constexpr (std::is_same_v<Handler, PropSetter1> || std::is_same_v<Handler, PropGetter1>)
        return 1;
    else {
        static_assert(std::is_same_v<Handler, PropSetter4> || std::is_same_v<Handler, PropGetter4>);
        return 4;
    }
}

// Board mode listed: every board of the all-boards selection, a single number checked
// against the board count; the item numbers of all and group refused.
template <class Handler>
constexpr PropHandlerSlot listed(Handler handler)
{
    return {formOf<Handler>(), kListExpanded, &GetBoardIndexList, kListRefused, nullptr, handler};
}

// Board mode single: the all-boards selection refused.
template <class Handler>
constexpr PropHandlerSlot single(Handler handler)
{
    return {formOf<Handler>(), kListRefused, nullptr, kListRefused, nullptr, handler};
}

// Board mode raw: board and item numbers passed as they are.
template <class Handler>
constexpr PropHandlerSlot raw(Handler handler)
{
    return {formOf<Handler>(), kListPassed, nullptr, kListPassed, nullptr, handler};
}

// The argument form: the getter reads the caller's text as its argument.
constexpr PropHandlerSlot singleWithArgument(PropGetter5 handler)
{
    return {5, kListRefused, nullptr, kListRefused, nullptr, PropHandler {std::in_place_index<5>, handler}};
}

// A direction the row does not offer: the parameter core answers ERR_INTERNAL_ERROR.
constexpr PropHandlerSlot kNone {};

constexpr PropHandlerEntry exact(const char* name, PropHandlerSlot setter, PropHandlerSlot getter)
{
    return {setter, getter, name, false, false};
}

constexpr PropHandlerEntry prefix(const char* name, PropHandlerSlot setter, PropHandlerSlot getter)
{
    return {setter, getter, name, true, false};
}

constexpr PropHandlerEntry catchAll(PropHandlerSlot setter, PropHandlerSlot getter)
{
    return {setter, getter, "", false, true};
}

// The rows that only answer a fixed code: no trace, no effect.
template <int32_t Code>
int32_t answerSet(int32_t, int32_t, const std::string&)
{
    return Code;
}
template <int32_t Code>
int32_t answerGet(int32_t, int32_t, std::string&)
{
    return Code;
}

constexpr PropSetter1 kCommandInvalid = &answerSet<ERR_COMMAND_INVALID>;
constexpr PropSetter1 kNotImplemented = &answerSet<ERR_FUNCTION_NOT_IMPLEMENTED>;
constexpr PropSetter1 kNotAllowed = &answerSet<ERR_COMMAND_NOT_ALLOWED>;

constexpr PropGetter1 kNotImplementedGetter = &answerGet<ERR_FUNCTION_NOT_IMPLEMENTED>;

// Item and handlers of a board-info row whose SET answers ERR_COMMAND_INVALID.
constexpr PropHandlerEntry readOnly(const char* name, PropGetter1 getter)
{
    return exact(name, listed(kCommandInvalid), listed(getter));
}

constexpr std::array<PropHandlerEntry, 59> kBoardInfoTable {{
    readOnly("boardname", &GetBoardTypeInfoBoardName_Str),
    exact("serialnumber", listed(&SetSerialNumber_Str), listed(&GetBoardTypeInfoSerialNumber_Str)),
    readOnly("boardassembly", &GetBoardTypeInfoBoardAssembly_Str),
    exact("basemodel", listed(&SetBoardTypeInfoBaseModel_Str), listed(&GetBoardTypeInfoBaseModel_Str)),
    exact("baseversion", listed(&SetBoardTypeInfoBaseVersion_Str), listed(&GetBoardTypeInfoBaseVersion_Str)),
    readOnly("basefwrevision", &GetBoardTypeInfoBaseFWRevision_Str),
    exact("conmodel", listed(&SetBoardTypeInfoConnectorPanelModel_Str),
          listed(&GetBoardTypeInfoConnectorPanelModel_Str)),
    exact("conversion", listed(&SetBoardTypeInfoConnectorPanelVersion_Str),
          listed(&GetBoardTypeInfoConnectorPanelVersion_Str)),
    readOnly("chassisname", &GetSystemInfoChassisName_Str),
    readOnly("chassisno", &GetSystemInfoChassisNo_Str),
    readOnly("pcibusno", &GetSystemInfoPCIBusNo_Str),
    readOnly("devno", &GetSystemInfoDevNo_Str),
    readOnly("slotno", &GetSystemInfoSlotNo_Str),
    readOnly("boardproperties", &GetBoardPropertiesXML_Str),
    exact("boardpropertiesfile", single(kCommandInvalid), listed(&GetBoardPropertiesXMLFile_Str)),
    exact("baseeeprom", single(&SetBaseEEPromXML_Str), listed(&GetBaseEEPromXML_Str)),
    exact("baseeepromfile", single(&SetBaseEEPromXMLFile_Str), single(&GetBaseEEPromXMLFile_Str)),
    exact("baseeeprombinfile", single(kNotImplemented), single(kNotImplementedGetter)),
    exact("baseeepromzipfile", single(kNotImplemented), single(kNotImplementedGetter)),
    exact("baseeeprom/basecal", single(kNotImplemented), listed(&GetBaseEEPromBaseCalXML_Str)),
    exact("baseeeprom/selfcal", single(kNotImplemented), listed(&GetBaseEEPromSelfCalXML_Str)),
    exact("baseeepromselfcal", single(kNotImplemented), listed(&GetBaseEEPromSelfCalDocXML_Str)),
    exact("coneeprom", single(&SetConEEPromXML_Str), listed(&GetConEEPromXML_Str)),
    exact("coneepromfile", single(&SetConEEPromXMLFile_Str), single(&GetConEEPromXMLFile_Str)),
    exact("coneeprombinfile", single(kNotImplemented), single(&GetConEEPromBinFile_Str)),
    exact("coneepromzipfile", single(kNotImplemented), single(&GetConEEPromZipFile_Str)),
    readOnly("BaseTemp", &GetBaseBoardTemperature_Str),
    readOnly("ConTemp", &GetConBoardTemperature_Str),
    readOnly("FpgaTemp", &GetFpgaTemperature_Str),
    readOnly("CPUTemp", &GetCPUTemperature_Str),
    exact("config", single(&SetBoardConfigXML_Str), listed(&GetBoardConfigXML_Str)),
    exact("configfile", single(&SetBoardConfigXMLFile_Str), singleWithArgument(&GetBoardConfigXMLFile_Str)),
    exact("lastconfig", single(&SetLastBoardConfigXML_Str), listed(&GetLastBoardConfigXML_Str)),
    exact("lastconfigfile", single(kCommandInvalid), single(&GetLastBoardConfigXMLFile_Str)),
    exact("defaultconfig", single(&SetDefaultBoardConfigXML_Str), listed(&GetDefaultBoardConfigXML_Str)),
    exact("defaultconfigfile", single(kCommandInvalid), single(&GetDefaultBoardConfigXMLFile_Str)),
    exact("configresult", single(kCommandInvalid), single(&GetBoardConfigResultXML_Str)),
    exact("configresultfile", single(kCommandInvalid), single(&GetBoardConfigResultXMLFile_Str)),
    exact("groupai", listed(&SetGroupAI_Str), listed(&GetGroupAI_Str)),
    exact("grouparef", listed(&SetGroupARef_Str), listed(&GetGroupARef_Str)),
    exact("groupcnt", listed(&SetGroupCNT_Str), listed(&GetGroupCNT_Str)),
    exact("groupbdcnt", listed(&SetGroupBoardCNT_Str), listed(&GetGroupBoardCNT_Str)),
    exact("groupdiscret", listed(&SetGroupDiscret_Str), listed(&GetGroupDiscret_Str)),
    exact("WriteUart", listed(&SetWriteUart_Str), listed(&answerGet<ERR_COMMAND_INVALID>)),
    readOnly("ReadUart", &GetReadUartLine_Str),
    readOnly("key", &GetBoardXMLKey_Str),
    exact("datatransfercheck", raw(&SetBoardDataTransferCheck_Str), raw(&GetBoardDataTransferCheck_Str)),
    exact("hardwarecheck", raw(&SetBoardHardwareCheck_Str), raw(&GetBoardHardwareCheck_Str)),
    exact("i2ccheck", raw(&SetBoardI2CCheck_Str), raw(&GetBoardI2CCheck_Str)),
    exact("cancheck", raw(&SetBoardCANCheck_Str), raw(&GetBoardCANCheck_Str)),
    exact("scandescriptor", kNone, listed(&GetBoardScanDescriptor_Str)),
    prefix("scandescriptor_v2/", kNone, listed(&GetBoardScanDescriptorV2_Str)),
    exact("scandescriptor_v2", kNone, listed(&GetBoardScanDescriptorV2_Str)),
    prefix("scandescriptor_v3/", kNone, listed(&GetBoardScanDescriptorV3_Str)),
    exact("scandescriptor_v3", kNone, listed(&GetBoardScanDescriptorV3_Str)),
    exact("rebase", single(kNotImplemented), kNone),
    exact("ptpmacaddress", listed(&SetBoardInfoPTPMacAddress_Str), listed(&GetBoardInfoPTPMacAddress_Str)),
    exact("clockcompensationvalue", listed(&SetBoardInfoClockCompensationValue_Str),
          listed(&GetBoardInfoClockCompensationValue_Str)),
    {},
}};

constexpr PropHandlerEntry channelsRow(PropGetter1 getter)
{
    return readOnly("channels", getter);
}

constexpr std::array<PropHandlerEntry, 2> kAiFeatureTable {{channelsRow(&GetBoardFeaturesAIChannels_Str), {}}};
constexpr std::array<PropHandlerEntry, 2> kCntFeatureTable {{channelsRow(&GetBoardFeaturesCNTChannels_Str), {}}};
constexpr std::array<PropHandlerEntry, 2> kDiFeatureTable {{channelsRow(&GetBoardFeaturesDIChannels_Str), {}}};
constexpr std::array<PropHandlerEntry, 2> kBoardCntFeatureTable {
    {channelsRow(&GetBoardFeaturesBoardCntChannels_Str), {}}};
constexpr std::array<PropHandlerEntry, 2> kCanFeatureTable {{channelsRow(&GetBoardFeaturesCANChannels_Str), {}}};

constexpr std::array<PropHandlerEntry, 2> kSystemPathTable {{catchAll(kNone, single(&GetApiPath_Str)), {}}};

constexpr std::array<PropHandlerEntry, 4> kBaseEepromListingTable {{
    exact("entriesshort", kNone, raw(&GetBaseEEPROMEntriesShort_Str)),
    exact("entries", kNone, raw(&GetBaseEEPROMEntries_Str)),
    prefix("default/", kNone, raw(&GetBaseEEPROMDefault_Str)),
    {},
}};
constexpr std::array<PropHandlerEntry, 3> kConEepromListingTable {{
    exact("entries", kNone, raw(&GetConEEPROMEntries_Str)),
    prefix("default/", kNone, raw(&GetConEEPROMDefault_Str)),
    {},
}};
constexpr std::array<PropHandlerEntry, 3> kKey2NameListingTable {{
    exact("entries", single(kNotAllowed), single(&GetKey2NameEntries_Str)),
    exact("raw", single(kNotAllowed), single(&GetKey2NameRaw_Str)),
    {},
}};
constexpr std::array<PropHandlerEntry, 2> kBoardListingTable {
    {exact("raw", single(kNotAllowed), single(&GetListingRaw_Str)), {}}};
constexpr std::array<PropHandlerEntry, 2> kSamplingRateListingTable {
    {catchAll(kNone, single(&GetCrossBoardSamplingRates_Str)), {}}};
constexpr std::array<PropHandlerEntry, 3> kPeripheralListingTable {{
    exact("entries", kNone, raw(&GetPeripheralEntries_Str)),
    prefix("default/", kNone, raw(&GetPeripheralEEPROMDefault_Str)),
    {},
}};
constexpr std::array<PropHandlerEntry, 2> kEnclosureListingTable {
    {exact("raw", single(kNotAllowed), single(&GetEnclosureListingRaw_Str)), {}}};
constexpr std::array<PropHandlerEntry, 3> kEncKey2NameListingTable {{
    exact("entries", single(kNotAllowed), single(&GetEncKey2NameEntries_Str)),
    exact("raw", single(kNotAllowed), single(&GetEncKey2NameRaw_Str)),
    {},
}};

constexpr std::array<PropHandlerEntry, 3> kDeviceEepromTable {{
    exact("read", kNone, raw(&GetDeviceEEPROM_Str)),
    exact("write", raw(&SetDeviceEEPROM_Str), kNone),
    {},
}};

constexpr std::array<PropHandlerEntry, 7> kVirtualBoardTable {{
    exact("key", single(&SetVirtualBoardKey_Str), single(&GetVirtualBoardKey_Str)),
    exact("properties", single(kNotAllowed), single(&GetVirtualBoardProperties_Str)),
    exact("config", single(kNotAllowed), single(&GetVirtualBoardConfigXML_Str)),
    exact("firmware", single(kNotAllowed), single(&GetVirtualBoardFirmware_Str)),
    exact("hardwarecheck", single(kNotAllowed), single(&GetVirtualBoardCheckResult_Str)),
    exact("selftest", single(&SetVirtualBoardSelfTest_Str), single(&GetVirtualBoardSelfTest_Str)),
    {},
}};
constexpr std::array<PropHandlerEntry, 3> kVirtualEnclosureTable {{
    exact("key", single(&SetVirtualEnclosureKey_Str), single(&GetVirtualEnclosureKey_Str)),
    exact("properties", single(kNotAllowed), single(&GetVirtualEnclosureProperties_Str)),
    {},
}};

} // namespace board_info_tables

using namespace board_info_tables;

PropHandlerTable boardInfoPropTable()
{
    return kBoardInfoTable;
}

PropHandlerTable boardFeaturePropTable(int32_t type)
{
    switch (type) {
    case 17:
        return kAiFeatureTable;
    case 18:
        return kCntFeatureTable;
    case 19:
        return kDiFeatureTable;
    case 20:
        return kBoardCntFeatureTable;
    case 21:
        return kCanFeatureTable;
    default:
        return {};
    }
}

PropHandlerTable systemPathPropTable()
{
    return kSystemPathTable;
}

PropHandlerTable listingPropTable(int32_t type)
{
    switch (type) {
    case 55:
        return kBaseEepromListingTable;
    case 56:
        return kConEepromListingTable;
    case 58:
        return kKey2NameListingTable;
    case 59:
        return kBoardListingTable;
    case 60:
        return kSamplingRateListingTable;
    case 62:
        return kEnclosureListingTable;
    case 63:
        return kEncKey2NameListingTable;
    case 67:
        return kPeripheralListingTable;
    default:
        return {};
    }
}

PropHandlerTable deviceEepromPropTable()
{
    return kDeviceEepromTable;
}

PropHandlerTable virtualTargetPropTable(int32_t type)
{
    if (type == 64)
        return kVirtualEnclosureTable;
    return type == 65 ? PropHandlerTable(kVirtualBoardTable) : PropHandlerTable {};
}

void registerBoardInfoPropTables()
{
    setPropHandlerTable(14, boardInfoPropTable());
    for (int32_t type = 17; type <= 21; ++type)
        setPropHandlerTable(type, boardFeaturePropTable(type));
    setPropHandlerTable(26, systemPathPropTable());
    for (const int32_t type : {55, 56, 58, 59, 60, 62, 63, 67})
        setPropHandlerTable(type, listingPropTable(type));
    setPropHandlerTable(57, deviceEepromPropTable());
    for (const int32_t type : {64, 65})
        setPropHandlerTable(type, virtualTargetPropTable(type));
}
