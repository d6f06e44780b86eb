#pragma once

// The sync-out settings' family of descriptor rows (sync_out_descriptors.cpp): the settings of
// a board's sync-out connectors, each a row of the connector's target. The connector is the
// last segment of the item's path, so both directions take the target's parts (form 4); item
// lists are refused. A row's node is the setting in the connector mode's property document,
// its words the name table's category of a code field and its selector the setting's number
// in the result codes.
//
// Every step first finds the connector record (ERR_TARGET_UNKNOWN for another connector,
// ERR_BOARD_NO_NOT_VALID without a device record). Stores, traced at level 3 with the
// setter's trace name (untraced without one), against the properties of the connector's
// current mode (the setting's NOT_VALID code without that node), as
// sync_setting_patterns.h reads and checks them:
//   Named      a name with its reference list    Float      a float with references
//   Quantized  an exact value with references    Timeout    a float of whole resolution steps
// Shows:
//   Field      the member as syncFieldText writes it
//   Frequency  the rational frequency, as a fraction for "Frequency[asRational()]" ("PARAM_NOT_USED"
//              while none is stored; ERR_COMMAND_INVALID for another name); a connector
//              record that is missing still reads as not used

#include "qorin_api/low_level_api/sync_settings.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/parameters/sync/sync_fields.h"

#include <cstdint>
#include <string>

struct SyncOutFamily;
using SyncOutRow = prop::Descriptor<SyncOutFamily>;

struct SyncOutFamily {
    using Record = BOARD_ACQUISITION_SYNC_OUT_PROP;
    using Call = PropCall;
    using Member = SyncFieldMember<Record>;

    enum class Store : uint8_t { None, Named, Float, Quantized, Timeout };
    enum class Show : uint8_t { None, Field, Frequency };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t setParts(const SyncOutRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, const std::string& text);
    static int32_t getParts(const SyncOutRow& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, std::string& out);
};
