/*
 * Declares at compile time what the board-related target properties do: a row names the item,
 * picks a store and a show of the board frame or a hand-written handler, and says how the board
 * number is treated. Small constexpr builders make the rows, prop::handlerEntries turns each row
 * array into a handler table, and the functions at the end pick a table by target type number and
 * register it. Rows are told apart by selector, whose meaning changes with the store or show:
 * hexadecimal digits, a byte count, a document kind or a version.
 */
#include "qorin_api/top_level_api/services/board_info/board_info_tables.h"

#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/e2prom/e2prom_header.h"
#include "qorin_api/top_level_api/services/board_info/board_documents.h"
#include "qorin_api/top_level_api/services/board_info/board_frame.h"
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
#include "qorin_api/top_level_api/parameters/param_text/prop_answers.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"

#include <array>
#include <type_traits>

namespace board_info_tables {

using R = QorinDeviceRecord;
using Store = BoardPropFamily::Store;
using Show = BoardPropFamily::Show;

// The accessor of a record member of the given type, members of the record's bases included.
template <class T, auto M>
constexpr prop::Access<R, T> recordField()
{
    // The lambda captures nothing, as M is a template argument, so rows can stay compile-time
    // constants. It returns a reference, which lets one accessor serve both reading and storing; T
    // has to be the member's own type for that reference to bind.
    return [](R& record) -> T& { return record.*M; };
}

// Accessor of a count inside the record's m_channel_counts: M points into that block, not into the
// record, and the count must be an int32_t.
template <auto M>
constexpr prop::Access<R, int32_t> channelCount()
{
    return [](R& record) -> int32_t& { return record.m_channel_counts.*M; };
}

// Hand-written directions, with the board lists of their rows: listed, every board of the
// all-boards selection and a single number checked against the board count, the item group
// numbers refused; single, the all-boards selection refused too; raw, the numbers as they are.
template <class Handler>
constexpr prop::Direction listed(Handler handler)
{
    return {.handler = handler};
}
template <class Handler>
constexpr prop::Direction single(Handler handler)
{
    return {.handler = handler, .lists = prop::Lists::Single};
}
template <class Handler>
constexpr prop::Direction raw(Handler handler)
{
    return {.handler = handler, .lists = prop::Lists::Passed};
}
// The argument form: the getter reads the caller's text as its argument.
constexpr prop::Direction singleWithArgument(PropGetter5 handler)
{
    return {.handler = handler, .lists = prop::Lists::Single, .valueText = true};
}

// The frame's directions, traced under the name the developer log knows.
constexpr prop::Direction traced(const char* trace)
{
    // No handler is set, so the work falls to the family's set or get, which choose by the row's
    // store or show; the trace name only adds the log scope.
    return {.trace = trace};
}
constexpr prop::Direction singleTraced(const char* trace)
{
    return {.lists = prop::Lists::Single, .trace = trace};
}
constexpr prop::Direction rawTraced(const char* trace)
{
    return {.lists = prop::Lists::Passed, .trace = trace};
}
constexpr prop::Direction kSingleFrame {.lists = prop::Lists::Single};
// The family's parts steps, which get the target's parts: listed, or as the target gave them.
constexpr prop::Direction kListedParts {.parts = true};
// Parts directions lead to setParts and getParts instead of set and get. Passed leaves the numbers
// unexpanded, so the step itself must deal with whatever board the target gave.
constexpr prop::Direction kRawParts {.lists = prop::Lists::Passed, .parts = true};

// The rows that only answer a fixed code: no trace, no effect.
using prop::answerGet;
using prop::answerSet;

constexpr PropSetter1 kCommandInvalid = &answerSet<ERR_COMMAND_INVALID>;
constexpr PropSetter1 kNotImplemented = &answerSet<ERR_FUNCTION_NOT_IMPLEMENTED>;
constexpr PropSetter1 kNotAllowed = &answerSet<ERR_COMMAND_NOT_ALLOWED>;

constexpr PropGetter1 kNotImplementedGetter = &answerGet<ERR_FUNCTION_NOT_IMPLEMENTED>;

constexpr prop::Direction kReadOnly = listed(kCommandInvalid);

// A board-info row whose SET answers ERR_COMMAND_INVALID.
template <class Getter>
constexpr BoardPropRow readOnly(const char* name, Getter getter)
{
    return {.name = name, .set = kReadOnly, .get = listed(getter)};
}

// A code of the board's identity: the whole number stored, written in hexadecimal of at least
// `digits` digits.
template <class T, auto M>
constexpr BoardPropRow identityCode(const char* name, int32_t digits, const char* getTrace)
{
    // The set direction is left at its default, so Store::Code runs without a trace line. A SET of
    // "0x1234" on the connector model, which asks for 8 digits, reads back as "00001234";
    // hexadecimal input needs the 0x, since the store reads with base 0.
    return {.name = name,
            .member = recordField<T, M>(),
            .kind = prop::Kind::Integer,
            .store = Store::Code,
            .show = Show::Hex,
            .selector = digits,
            .get = traced(getTrace)};
}

// A board check, set up and answered with the target's parts as they are.
constexpr BoardPropRow boardCheck(const char* name, int32_t kind)
{
    // The selector names the check for both directions, so a GET asks for the result of the same
    // check that a SET sets up. The frame opens no scope for it, as the checks trace themselves.
    return {.name = name,
            .store = Store::Check,
            .show = Show::Check,
            .selector = kind,
            .set = kRawParts,
            .get = kRawParts};
}

// A scan description of the version, which reads the buffer from the item text.
constexpr BoardPropRow scanDescriptor(const char* name, bool prefix, int32_t version)
{
    // With prefix set, the row answers names that begin with its name, and the written name is
    // handed to answerScanDescriptor. No store is given, as a description can only be read.
    return {.name = name, .prefix = prefix, .show = Show::ScanDescriptor, .selector = version, .get = kListedParts};
}

// A document of the board written into the file the getter's text names; `missing` without it.
constexpr BoardPropRow documentFile(const char* name, int32_t kind, int32_t missing, prop::Direction get)
{
    // The missing code becomes codes.notValid, which the show passes on for a board without the
    // document. The GET direction is the caller's choice: the properties file is answered for
    // listed boards, the configuration result file for a single one.
    return {.name = name,
            .codes = {.notValid = missing},
            .show = Show::DocumentFile,
            .selector = kind,
            .set = single(kCommandInvalid),
            .get = get};
}

// An EEPROM document replaced by the file a SET names; the getter is hand-written.
template <class Getter>
constexpr BoardPropRow eepromFile(const char* name, int32_t kind, Getter getter)
{
    // The frame's file store does not check the board number itself, so the list treatment of
    // kSingleFrame is what stands before it: the all-boards selection is refused there.
    return {.name = name, .store = Store::EepromFile, .selector = kind, .set = kSingleFrame, .get = single(getter)};
}

// The connector EEPROM's image, less its first `skip` bytes, into the file the getter's text names.
constexpr BoardPropRow conImageFile(const char* name, int32_t skip, const char* getTrace)
{
    // The selector is a count of bytes to leave out, not a document kind: the bin row passes 0 and
    // writes the whole image, the zip row passes 32.
    return {.name = name,
            .show = Show::ConImage,
            .selector = skip,
            .set = single(kNotImplemented),
            .get = singleTraced(getTrace)};
}

// A location number of the board, read only, in unsigned decimal.
template <auto M>
constexpr BoardPropRow location(const char* name, const char* trace, int32_t zero = 0)
{
    // The zero argument is the code answered while the member holds 0. Left at 0 it turns that
    // off: bus number 0 prints as "0", whereas slot number 0 answers WARNING_PXISLOTNO_INVALID.
    return {.name = name,
            .member = recordField<int32_t, M>(),
            .codes = {.notUsed = zero},
            .show = Show::Decimal,
            .set = kReadOnly,
            .get = traced(trace)};
}

// The trace name must not be null here: without a scope the frame answers ERR_INTERNAL_ERROR,
// because the readings are logged in it.
constexpr BoardPropRow temperature(const char* name, int32_t kind, const char* trace)
{
    return {.name = name, .show = Show::Temperature, .selector = kind, .set = kReadOnly, .get = traced(trace)};
}

// One selector serves both directions, so what is set and what is shown is the same group. No
// member accessor is needed, as the frame reaches the group through the record and the kind.
constexpr BoardPropRow group(const char* name, int32_t kind, const char* setTrace, const char* getTrace)
{
    return {.name = name,
            .store = Store::Group,
            .show = Show::Group,
            .selector = kind,
            .set = traced(setTrace),
            .get = traced(getTrace)};
}

// The show has to be Listing or OneLine, which read the selector as a listing kind. The set
// direction defaults to an empty one with no store, so a row that should refuse a SET with a
// definite code passes one, as the Key2Name rows do.
constexpr BoardPropRow listing(const char* name, int32_t kind, Show show, int32_t missing, prop::Direction get,
                           prop::Direction set = {})
{
    return {.name = name, .codes = {.notValid = missing}, .show = show, .selector = kind, .set = set, .get = get};
}

// A document of the board, as text.
constexpr BoardPropRow document(const char* name, int32_t kind, const char* getTrace, prop::Direction set)
{
    return {.name = name, .show = Show::Document, .selector = kind, .set = set, .get = traced(getTrace)};
}

// A section of a listing, as element text; refused as a SET.
constexpr BoardPropRow section(int32_t kind, const char* getTrace)
{
    // The name is fixed to raw, so a second section row in the same table would claim the same
    // item name.
    return {.name = boardprop::raw,
            .show = Show::Section,
            .selector = kind,
            .set = single(kNotAllowed),
            .get = singleTraced(getTrace)};
}

// The size is written out and has to follow the list: one row too many does not compile, one too
// few leaves a default row at the end. Rows without a handler run in the frame, the others call
// theirs. The constants baseeepromSelfcal and baseeepromselfcal differ by one capital but belong
// to two rows, kSelfCalNode and kSelfCalDocument. The serial number passes the all-boards number
// through, so the frame sees all boards at once and can refuse them together.
constexpr std::array<BoardPropRow, 58> kBoardInfoRows {{
    readOnly(boardprop::boardname, &GetBoardTypeInfoBoardName_Str),
    // A serial number is bounded by the eight bytes of the EEPROM image header's serial field, into
    // which the EEPROM write-back copies it. Set on all boards, it is set on every board or none.
    {.name = boardprop::serialnumber,
     .node = "BoardInfo/SerialNumber",
     .codes = {.notValid = ERR_INTERNAL_ERROR},
     .store = Store::BaseNode,
     .show = Show::BaseNode,
     .selector = static_cast<int32_t>(kE2PromSerialSize),
     .set = {.lists = prop::Lists::Passed},
     .get = traced("GetBoardTypeInfoSerialNumber_Str")},
    {.name = boardprop::boardassembly,
     .codes = {.notValid = ERR_FUNCTION_NOT_IMPLEMENTED},
     .show = Show::Refused,
     .set = kReadOnly,
     .get = traced("GetBoardTypeInfoBoardAssembly_Str")},
    identityCode<int32_t, &R::m_base_model>(boardprop::basemodel, 0, "GetBoardTypeInfoBaseModel_Str"),
    identityCode<uint32_t, &R::m_base_version>(boardprop::baseversion, 0, "GetBoardTypeInfoBaseVersion_Str"),
    {.name = boardprop::basefwrevision,
     .member = recordField<uint32_t, &R::BoardFWRevision>(),
     .show = Show::Hex,
     .set = kReadOnly,
     .get = traced("GetBoardTypeInfoBaseFWRevision_Str")},
    identityCode<int32_t, &R::m_connector_model>(boardprop::conmodel, 8, "GetBoardTypeInfoConnectorPanelModel_Str"),
    identityCode<uint32_t, &R::m_connector_version>(boardprop::conversion, 4, "GetBoardTypeInfoConnectorPanelVersion_Str"),
    readOnly(boardprop::chassisname, &GetSystemInfoChassisName_Str),
    location<&R::m_enclosure_no>(boardprop::chassisno, "GetSystemInfoChassisNo_Str"),
    location<&R::m_pci_bus_no>(boardprop::pcibusno, "GetSystemInfoPCIBusNo_Str"),
    location<&R::m_pci_dev_no>(boardprop::devno, "GetSystemInfoDevNo_Str"),
    location<&R::m_slot_no>(boardprop::slotno, "GetSystemInfoSlotNo_Str", WARNING_PXISLOTNO_INVALID),
    readOnly(boardprop::boardproperties, &GetBoardPropertiesXML_Str),
    documentFile(boardprop::boardpropertiesfile, kPropertiesFile, ERR_PARAM_INVALID,
                 traced("GetBoardPropertiesXMLFile_Str")),
    {.name = boardprop::baseeeprom, .set = single(&SetBaseEEPromXML_Str), .get = listed(&GetBaseEEPromXML_Str)},
    eepromFile(boardprop::baseeepromfile, kBaseEepromFile, &GetBaseEEPromXMLFile_Str),
    {.name = boardprop::baseeeprombinfile, .set = single(kNotImplemented), .get = single(kNotImplementedGetter)},
    {.name = boardprop::baseeepromzipfile, .set = single(kNotImplemented), .get = single(kNotImplementedGetter)},
    document(boardprop::baseeepromBasecal, kBaseCalNode, "GetBaseEEPromBaseCalXML_Str", single(kNotImplemented)),
    document(boardprop::baseeepromSelfcal, kSelfCalNode, "GetBaseEEPromSelfCalXML_Str", single(kNotImplemented)),
    document(boardprop::baseeepromselfcal, kSelfCalDocument, "GetBaseEEPromSelfCalDocXML_Str",
             single(kNotImplemented)),
    document(boardprop::coneeprom, kConnectorDocument, "GetConEEPromXML_Str", single(&SetConEEPromXML_Str)),
    eepromFile(boardprop::coneepromfile, kConEepromFile, &GetConEEPromXMLFile_Str),
    conImageFile(boardprop::coneeprombinfile, 0, "GetConEEPromBinFile_Str"),
    conImageFile(boardprop::coneepromzipfile, 32, "GetConEEPromZipFile_Str"),
    temperature(boardprop::BaseTemp, kBaseBoardTemperature, "GetBaseBoardTemperature_Str"),
    readOnly(boardprop::ConTemp, &GetConBoardTemperature_Str),
    temperature(boardprop::FpgaTemp, kFpgaTemperature, "GetFpgaTemperature_Str"),
    temperature(boardprop::CPUTemp, kCpuTemperature, "GetCPUTemperature_Str"),
    {.name = boardprop::config, .set = single(&SetBoardConfigXML_Str), .get = listed(&GetBoardConfigXML_Str)},
    {.name = boardprop::configfile,
     .set = single(&SetBoardConfigXMLFile_Str),
     .get = singleWithArgument(&GetBoardConfigXMLFile_Str)},
    {.name = boardprop::lastconfig, .set = single(&SetLastBoardConfigXML_Str), .get = listed(&GetLastBoardConfigXML_Str)},
    {.name = boardprop::lastconfigfile, .set = single(kCommandInvalid), .get = single(&GetLastBoardConfigXMLFile_Str)},
    {.name = boardprop::defaultconfig,
     .set = single(&SetDefaultBoardConfigXML_Str),
     .get = listed(&GetDefaultBoardConfigXML_Str)},
    {.name = boardprop::defaultconfigfile, .set = single(kCommandInvalid), .get = single(&GetDefaultBoardConfigXMLFile_Str)},
    {.name = boardprop::configresult, .set = single(kCommandInvalid), .get = single(&GetBoardConfigResultXML_Str)},
    documentFile(boardprop::configresultfile, kConfigResultFile, ERROR_CONFIG_RESULT_NULL,
                 singleTraced("GetBoardConfigResultXMLFile_Str")),
    group(boardprop::groupai, kGroupAi, "SetGroupAI_Str", "GetGroupAI_Str"),
    group(boardprop::grouparef, kGroupARef, "SetGroupARef_Str", "GetGroupARef_Str"),
    group(boardprop::groupcnt, kGroupCnt, "SetGroupCNT_Str", "GetGroupCNT_Str"),
    group(boardprop::groupbdcnt, kGroupBoardCnt, "SetGroupBoardCNT_Str", "GetGroupBoardCNT_Str"),
    group(boardprop::groupdiscret, kGroupDiscret, "SetGroupDiscret_Str", "GetGroupDiscret_Str"),
    // Its value's bytes go to the board's UART as they are, never into a document.
    {.name = boardprop::WriteUart,
     .set = {.handler = &SetWriteUart_Str, .valueIsBytes = true},
     .get = listed(&answerGet<ERR_COMMAND_INVALID>)},
    readOnly(boardprop::ReadUart, &GetReadUartLine_Str),
    readOnly(boardprop::key, &GetBoardXMLKey_Str),
    boardCheck(boardprop::datatransfercheck, kDataTransferCheck),
    boardCheck(boardprop::hardwarecheck, kHardwareCheck),
    boardCheck(boardprop::i2ccheck, kI2cCheck),
    boardCheck(boardprop::cancheck, kCanCheck),
    scanDescriptor(boardprop::scandescriptor, false, 1),
    scanDescriptor(boardprop::scandescriptor_v2Prefix, true, 2),
    scanDescriptor(boardprop::scandescriptor_v2, false, 2),
    scanDescriptor(boardprop::scandescriptor_v3Prefix, true, 3),
    scanDescriptor(boardprop::scandescriptor_v3, false, 3),
    {.name = boardprop::rebase, .set = single(kNotImplemented)},
    {.name = boardprop::ptpmacaddress,
     .set = listed(&SetBoardInfoPTPMacAddress_Str),
     .get = listed(&GetBoardInfoPTPMacAddress_Str)},
    {.name = boardprop::clockcompensationvalue,
     .kind = prop::Kind::Integer,
     .set = listed(&SetBoardInfoClockCompensationValue_Str),
     .get = listed(&GetBoardInfoClockCompensationValue_Str)},
}};

// How many channels of the kind the board has: the item "channels" of the channel-kind
// targets without a channel number ("BoardId0/ai" ...).
template <auto Count>
constexpr std::array<BoardPropRow, 1> channelsRows(const char* trace)
{
    // The array has one row so that entries takes it like the longer lists. Without a notUsed
    // code, a board with no channels of the kind answers "0".
    return {{{.name = boardprop::channels,
              .member = channelCount<Count>(),
              .show = Show::Decimal,
              .set = kReadOnly,
              .get = traced(trace)}}};
}

// These rows are namespace-scope constants, not temporaries, because entries takes its rows as a
// reference template argument, which needs static storage.
constexpr auto kAiFeatureRows = channelsRows<&QorinChannelCounts::ai>("GetBoardFeaturesAIChannels_Str");
constexpr auto kCntFeatureRows = channelsRows<&QorinChannelCounts::cnt>("GetBoardFeaturesCNTChannels_Str");
constexpr auto kDiFeatureRows = channelsRows<&QorinChannelCounts::dio>("GetBoardFeaturesDIChannels_Str");
constexpr auto kBoardCntFeatureRows =
    channelsRows<&QorinChannelCounts::boardCnt>("GetBoardFeaturesBoardCntChannels_Str");
constexpr auto kCanFeatureRows = channelsRows<&QorinChannelCounts::can>("GetBoardFeaturesCANChannels_Str");

// The default document of the model and version the name written after "default/" asks for.
constexpr BoardPropRow eepromDefault(int32_t kind, int32_t withoutListings, const char* trace)
{
    // As a parts row it runs in getParts, which hands the written name to answerEepromDefault;
    // plain get ignores the name. Passed leaves the board number alone, since the document depends
    // on model and version.
    return {.name = boardprop::defaultPrefix,
            .prefix = true,
            .codes = {.notValid = withoutListings},
            .show = Show::EepromDefault,
            .selector = kind,
            .get = {.lists = prop::Lists::Passed, .parts = true, .trace = trace}};
}

// The entries row can pass the board number on unchecked because answerListing takes no board; the
// selector alone picks the listing.
constexpr std::array<BoardPropRow, 3> kBaseEepromListingRows {{
    {.name = boardprop::entriesshort, .get = raw(&GetBaseEEPROMEntriesShort_Str)},
    listing(boardprop::entries, kListingBaseEeprom, Show::Listing, ERROR_BASEEEPROM_FILE_NULL,
            rawTraced("GetBaseEEPROMEntries_Str")),
    eepromDefault(kBaseEepromDefault, ERROR_BASEEEPROM_FILE_NULL, "GetBaseEEPROMDefault_Str"),
}};
constexpr std::array<BoardPropRow, 2> kConEepromListingRows {{
    listing(boardprop::entries, kListingConEeprom, Show::Listing, ERROR_BASEEEPROM_FILE_NULL,
            rawTraced("GetConEEPROMEntries_Str")),
    eepromDefault(kConEepromDefault, ERROR_CONEEPROM_FILE_NULL, "GetConEEPROMDefault_Str"),
}};
constexpr std::array<BoardPropRow, 2> kKey2NameListingRows {{
    listing(boardprop::entries, kListingKey2Name, Show::OneLine, ERROR_BASEEEPROM_FILE_NULL,
            singleTraced("GetKey2NameEntries_Str"), single(kNotAllowed)),
    section(kSectionKey2Name, "GetKey2NameRaw_Str"),
}};
constexpr std::array<BoardPropRow, 1> kBoardListingRows {{section(kSectionListing, "GetListingRaw_Str")}};
// The cross-board sampling rates answer every item name: the row's getter serves a catch-all entry.
constexpr std::array<BoardPropRow, 1> kSamplingRateRows {
    {listing("", kListingSamplingRates, Show::Listing, ERR_INTERNAL_ERROR, {.lists = prop::Lists::Single})}};
// The entries row shows just the node Peripherals/Key2Name of the peripheral listing, not the
// whole document; the node path travels in the row, the listing kind in the selector.
constexpr std::array<BoardPropRow, 2> kPeripheralListingRows {{
    {.name = boardprop::entries,
     .node = "Peripherals/Key2Name",
     .codes = {.notValid = ERROR_BASEEEPROM_FILE_NULL},
     .show = Show::ListingNode,
     .selector = kListingPeripheral,
     .get = rawTraced("GetPeripheralEntries_Str")},
    {.name = boardprop::defaultPrefix, .prefix = true, .get = raw(&GetPeripheralEEPROMDefault_Str)},
}};
// The GET direction names no trace, so this listing is answered without an entry line; a SET is
// refused with ERR_COMMAND_NOT_ALLOWED.
constexpr std::array<BoardPropRow, 1> kEnclosureListingRows {{listing(boardprop::raw, kListingEnclosure, Show::Listing,
                                                                       ERR_INTERNAL_ERROR,
                                                                       {.lists = prop::Lists::Single},
                                                                       single(kNotAllowed))}};
constexpr std::array<BoardPropRow, 2> kEncKey2NameListingRows {{
    listing(boardprop::entries, kListingEncKey2Name, Show::OneLine, ERROR_BASEEEPROM_FILE_NULL,
            singleTraced("GetEncKey2NameEntries_Str"), single(kNotAllowed)),
    section(kSectionEncKey2Name, "GetEncKey2NameRaw_Str"),
}};

// Reading and writing are separate item names: read has no setter and write has no getter. Both
// pass the board number on unexpanded and unchecked, so the handlers have to judge it themselves.
constexpr std::array<BoardPropRow, 2> kDeviceEepromRows {{
    {.name = boardprop::read, .get = raw(&GetDeviceEEPROM_Str)},
    {.name = boardprop::write, .set = raw(&SetDeviceEEPROM_Str)},
}};

// A virtual target's key, which a SET builds it from; its getter refuses.
constexpr BoardPropRow virtualKey(const char* name, int32_t build, const char* getTrace)
{
    // Store::Build uses the selector to pick the build and takes no board. Refused ignores the
    // selector and answers notValid, so a GET is traced and then refused with
    // ERR_COMMAND_NOT_ALLOWED.
    return {.name = name,
            .codes = {.notValid = ERR_COMMAND_NOT_ALLOWED},
            .store = Store::Build,
            .show = Show::Refused,
            .selector = build,
            .set = kSingleFrame,
            .get = singleTraced(getTrace)};
}

// A document a build kept, read only.
constexpr BoardPropRow virtualDocument(const char* name, int32_t kind, const char* getTrace)
{
    // Shows what an earlier build left, so a SET on a key row has to come first for there to be a
    // document.
    return {.name = name,
            .show = Show::Virtual,
            .selector = kind,
            .set = single(kNotAllowed),
            .get = singleTraced(getTrace)};
}

constexpr std::array<BoardPropRow, 6> kVirtualBoardRows {{
    virtualKey(boardprop::key, kBuildVirtualBoard, "GetVirtualBoardKey_Str"),
    virtualDocument(boardprop::properties, kVirtualBoardProperties, "GetVirtualBoardProperties_Str"),
    virtualDocument(boardprop::config, kVirtualBoardConfig, "GetVirtualBoardConfigXML_Str"),
    virtualDocument(boardprop::firmware, kVirtualBoardFirmwareCheck, "GetVirtualBoardFirmware_Str"),
    virtualDocument(boardprop::hardwarecheck, kVirtualBoardCheckResult, "GetVirtualBoardCheckResult_Str"),
    virtualKey(boardprop::selftest, kBuildVirtualBoardSelfTest, "GetVirtualBoardSelfTest_Str"),
}};
constexpr std::array<BoardPropRow, 2> kVirtualEnclosureRows {{
    virtualKey(boardprop::key, kBuildVirtualEnclosure, "GetVirtualEnclosureKey_Str"),
    virtualDocument(boardprop::properties, kVirtualEnclosureProperties, "GetVirtualEnclosureProperties_Str"),
}};

// Each instantiation yields the table of just the array that Rows refers to, with BoardPropFamily
// supplying the set, get and parts steps for rows without a handler.
template <const auto& Rows>
constexpr auto entries()
{
    return prop::handlerEntries<BoardPropFamily, Rows>();
}

// The tables are computed by the compiler and last for the whole run, so the functions below can
// hand them out at any point of start-up.
constexpr auto kBoardInfoTable = entries<kBoardInfoRows>();
constexpr auto kAiFeatureTable = entries<kAiFeatureRows>();
constexpr auto kCntFeatureTable = entries<kCntFeatureRows>();
constexpr auto kDiFeatureTable = entries<kDiFeatureRows>();
constexpr auto kBoardCntFeatureTable = entries<kBoardCntFeatureRows>();
constexpr auto kCanFeatureTable = entries<kCanFeatureRows>();
constexpr auto kBaseEepromListingTable = entries<kBaseEepromListingRows>();
constexpr auto kConEepromListingTable = entries<kConEepromListingRows>();
constexpr auto kKey2NameListingTable = entries<kKey2NameListingRows>();
constexpr auto kBoardListingTable = entries<kBoardListingRows>();
constexpr auto kPeripheralListingTable = entries<kPeripheralListingRows>();
constexpr auto kEnclosureListingTable = entries<kEnclosureListingRows>();
constexpr auto kEncKey2NameListingTable = entries<kEncKey2NameListingRows>();
constexpr auto kDeviceEepromTable = entries<kDeviceEepromRows>();
constexpr auto kVirtualBoardTable = entries<kVirtualBoardRows>();
constexpr auto kVirtualEnclosureTable = entries<kVirtualEnclosureRows>();

constexpr PropHandlerEntry catchAll(PropHandlerSlot setter, PropHandlerSlot getter)
{
    return {setter, getter, "", false, true};
}

// Built by hand, without a row: both lists are refused and have no expander, the getter is called
// in the parts form, and the empty setter slot leaves the target without a SET.
constexpr std::array<PropHandlerEntry, 2> kSystemPathTable {
    {catchAll({}, {kFormParts, kListRefused, nullptr, kListRefused, nullptr, PropGetter4(&GetApiPath_Str)}), {}}};
// Takes just the getter slot out of the generated table and leaves its name behind, which turns
// the ordinary listing row into an answer for whatever item is asked.
constexpr std::array<PropHandlerEntry, 2> kSamplingRateListingTable {
    {catchAll({}, entries<kSamplingRateRows>()[0].getter), {}}};

} // namespace board_info_tables

using namespace board_info_tables;

PropHandlerTable boardInfoPropTable()
{
    return kBoardInfoTable;
}

PropHandlerTable boardFeaturePropTable(int32_t type)
{
    // Type numbers 17 to 21 are the ones registerBoardInfoPropTables loops over; a new kind needs
    // a case here and a place in that loop. An unknown type gets an empty table.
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
    // The numbers 57, 64 and 65 lie within this range but have functions of their own; 61 and 66
    // get the empty table like any unknown type.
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
    // Both arms are spelled as PropHandlerTable because an array and an empty brace have no common
    // type for the conditional.
    return type == 65 ? PropHandlerTable(kVirtualBoardTable) : PropHandlerTable {};
}

// Hands each table to setPropHandlerTable under its target type number. The numbers here and in
// the functions above must agree: a type with a case there but no place in these loops is not
// registered here.
void registerBoardInfoPropTables()
{
    setPropHandlerTable(14, boardInfoPropTable());
    for (int32_t type = 17; type <= 21; ++type)
        setPropHandlerTable(type, boardFeaturePropTable(type));
    setPropHandlerTable(26, systemPathPropTable());
    // The list repeats the cases of listingPropTable; a number added here without a case there
    // would register an empty table.
    for (const int32_t type : {55, 56, 58, 59, 60, 62, 63, 67})
        setPropHandlerTable(type, listingPropTable(type));
    setPropHandlerTable(57, deviceEepromPropTable());
    for (const int32_t type : {64, 65})
        setPropHandlerTable(type, virtualTargetPropTable(type));
}
