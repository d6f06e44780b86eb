#pragma once

// The sync-in settings' family of descriptor rows (sync_in_descriptors.cpp): the settings of a
// board's sync-in record, each a row of the board's target (item lists refused). A row's node
// is the setting in the mode's property document, its words the name table's category of a
// code field and its selector the setting's number in the result codes.
//
// Stores, against the properties of the board's current mode (ERR_BOARD_NO_NOT_VALID without
// a record), as sync_setting_patterns.h reads and checks them:
//   Named       a name with its reference list     Listed      a listed name, no references
//   Exact       an exact value, no references      Quantized   an exact value with references
//   Float       a float with references            PlainFloat  a float, no references
//   Timeout     a float of whole resolution steps
// Shows: Field, the member as syncFieldText writes it.

#include "qorin_api/low_level_api/sync_settings.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/parameters/sync/sync_fields.h"

#include <cstdint>
#include <string>

struct SyncInFamily;
using SyncInRow = prop::Descriptor<SyncInFamily>;

struct SyncInFamily {
    using Record = BOARD_ACQUISITION_SYNC_IN_PROP;
    using Call = PropCall;
    using Member = SyncFieldMember<Record>;

    enum class Store : uint8_t { None, Named, Listed, Exact, Quantized, Float, PlainFloat, Timeout };
    enum class Show : uint8_t { None, Field };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t set(const SyncInRow& row, int32_t board, int32_t item, const std::string& text);
    static int32_t get(const SyncInRow& row, int32_t board, int32_t item, const std::string& name, std::string& out);
};
