#pragma once

// The acquisition settings' family of descriptor rows (acq_descriptors.cpp): a board's
// "AcqProp" settings, the children of its "Timing" and the system time, each a row of the
// board's target (the item number is passed on, never a list).
//
// Stores: the text read as the typed setter of the row (its apply) takes it, which checks,
// stores and flags it (acq_setters.h); the setter is not called when the text does not read.
//   Word          a word of the row's dictionary kind (setAcqName); ERR_BOARD_NOT_FOUND first
//   Count         a counting number (setAcqCountingNumber); ERR_PARAM_INVALID
//   Number        a decimal number, not negative (setAcqDecimalNumber); ERR_PARAM_INVALID
//   SignedNumber  a decimal number of any sign
//   Resolution    a whole number ("%d", "16bit" reads as 16) for the sample width of the stream
//                 `selector` names (0 input, 1 output; SetBoardResolutionAnalog, no apply):
//                 ERROR_RESOLUTIONAI_NOT_VALID when none converts
//   Quantity      a number with a unit (setAcqValueWithUnit); codes.notValid
// Shows (ERR_BOARD_NOT_FOUND for a board outside 0..128, sval untouched then), traced at the
// row's trace level (4 unless it names one) with the row's trace name:
//   Word           the member's word of the row's dictionary kind ("" for a code without one)
//   Number         as formatAcqFloat writes it with any kind
//   Filter         as formatFilterValue writes it
//   Count          unsigned decimal
//   Quantity       the value with its unit
//   LimitQuantity  a special value by name, else the value with its unit
//   Resolution     the sample width of the stream `selector` names (0 input, 1 output)
//   UnixTime       "s.nnnnnnnnn" less trailing zeros, at least one decimal
//   Rate           the rate of the board's rate table entry `selector` names, "%G"; the trace
//                  calls the item number nChannelNo

#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/top_level_api/parameters/acq/acq_value_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"

#include <cstdint>
#include <string>
#include <variant>

struct AcqFamily;
using AcqRow = prop::Descriptor<AcqFamily>;

struct AcqFamily {
    using Record = BOARD_ACQUISITION_PROP;
    using Call = PropCall;
    // The setters' argument record takes the members as members.
    using Member = std::variant<std::monostate, uint32_t Record::*, float Record::*, Scalar Record::*,
                                AcqUnixTime Record::*>;
    using Apply = AcqPropSetter;

    enum class Store : uint8_t { None, Word, Count, Number, SignedNumber, Quantity, Resolution };
    enum class Show : uint8_t { None, Word, Number, Filter, Count, Quantity, LimitQuantity, Resolution, UnixTime, Rate };

    static constexpr PropListExpander boardList = &GetBoardIndexList;
    static constexpr std::nullptr_t itemList = nullptr;

    static int32_t set(const AcqRow& row, int32_t board, int32_t item, const std::string& text);
    static int32_t get(const AcqRow& row, int32_t board, int32_t item, const std::string& name, std::string& out);
};
