#pragma once

// The boards' family of descriptor rows (board_info_descriptors.cpp): the board-info, board
// feature and listing targets, whose properties belong to the board itself; the item number
// is not used. Each direction's entry line carries its own name (the direction's trace),
// traced at level 4 with the board-form arguments; a direction without one is not traced.
//
// Stores (a board number above 128, negative ones included, answers ERR_BOARD_NOT_FOUND first
// for Code, Group and BaseNode):
//   Code        the whole text read as strtoul reads it with base 0 ("0x20" 32, "010" 8), stored
//               into the row's member as an unsigned 32-bit number; ERR_PARAM_INVALID (nothing
//               stored) for a text without digits, with anything after the number or out of range.
//   Group       the text parsed into the channel group `selector` names (channel_groups.h).
//   BaseNode    the text into the row's node of the base EEPROM document; ERR_PARAM_INVALID for
//               an empty text or one longer than `selector` bytes, codes.notValid without the
//               document or the node. A row whose set passes the all-boards number sets every
//               board or, when one of them refuses, none.
//   EepromFile  the EEPROM document `selector` names replaced by the file the text names
//               (config_targets.h).
//   Build       the virtual target `selector` names built from the key text (virtual_target.h).
//   Check       (parts) the board check `selector` names set up (hardware_check_rows.h).
// Shows (sval is kept when the call is refused):
//   Hex             the member in upper-case hexadecimal, at least `selector` digits.
//   Decimal         the member in unsigned decimal; codes.notUsed, when it has one, while the
//                   member holds 0.
//   Group           the channel group `selector` names, each index followed by ";".
//   Temperature     the temperature of kind `selector` in degrees Celsius (board_temperatures.h).
//   Listing         the listing document `selector` names (listing_entries.h); codes.notValid
//   OneLine         while start-up has not built it. OneLine: every line break a blank.
//   ListingNode     the row's node of that listing document, the same way.
//   Refused         codes.notValid, always.
//   Document        the board's document `selector` names (board_documents.h).
//   Section         the listing section `selector` names (board_documents.h).
//   DocumentFile    the board's document `selector` names into the file sval names
//                   (board_documents.h); codes.notValid without the document.
//   ConImage        the connector EEPROM's image, less its first `selector` bytes, into the file
//                   sval names (board_documents.h).
//   BaseNode        the trimmed text of the row's node of the base EEPROM document; codes.notValid
//                   without the document or the node.
//   Virtual         the virtual target's document `selector` names (virtual_target.h).
//   Check           (parts) the result of the board check `selector` names.
//   ScanDescriptor  (parts) the board's scan description of version `selector`
//                   (scan_descriptor_targets.h).
//   EepromDefault   (parts) the default EEPROM document of kind `selector` that the name written
//                   asks for (config_targets.h); codes.notValid before start-up read the listings.
// The board's check comes first for every store that has one and for Hex, Decimal, Group,
// Document. A parts direction is traced only when it names its trace, with the target-form
// arguments; the checks and descriptions trace themselves.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

struct BoardPropFamily;
using BoardPropRow = prop::Descriptor<BoardPropFamily>;

// One board; the board's record of the device table.
class BoardPropCall : public PropCall {
public:
    using PropCall::PropCall;
};

struct BoardPropFamily {
    using Record = QorinDeviceRecord;
    using Call = BoardPropCall;

    enum class Store : uint8_t { None, Code, Group, BaseNode, EepromFile, Build, Check };
    enum class Show : uint8_t {
        None,
        Hex,
        Decimal,
        Group,
        Temperature,
        Listing,
        OneLine,
        ListingNode,
        Refused,
        Document,
        Section,
        DocumentFile,
        ConImage,
        BaseNode,
        Virtual,
        Check,
        ScanDescriptor,
        EepromDefault,
    };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t set(const BoardPropRow& row, int32_t board, int32_t item, const std::string& text);
    static int32_t get(const BoardPropRow& row, int32_t board, int32_t item, const std::string& name, std::string& out);
    static int32_t setParts(const BoardPropRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, const std::string& text);
    static int32_t getParts(const BoardPropRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, std::string& out);
};
