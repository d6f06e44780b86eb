#pragma once

// The two comparator levels of the counter signal sources ("BoardId{}/CounterSignalSources/
// <signal>", target type 4): kept per board in percent of the signal's full scale, set and
// read in physical units. The limits and the full scale are expressions over other properties
// of the board, named by the signal's "Threshold" and "ReTrigger" nodes; they are evaluated
// anew at every set and get. Callers hold the API mutex; std::runtime_error without the board
// manager.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/units/scalar.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

// What differs between the two levels of one signal, bound to the signal's stored pair.
class IfTriggerLevelTraits {
public:
    virtual ~IfTriggerLevelTraits() = default;
    // The level's node under the signal: "Threshold" or "ReTrigger".
    virtual const char* name() const = 0;
    virtual float getLevel() const = 0;
    virtual void setLevel(float percent) = 0;
    virtual int32_t notUsedResult() const = 0;
    virtual int32_t notValidResult() const = 0;
    virtual int32_t adjustedResult() const = 0;
};

struct SignalSourceTarget {
    int32_t board = 0;
    std::string signal;
};

// The board and the signal name (the second element of the item's path). False when the path
// has fewer than two elements.
bool ParseSignalSourceTarget(const TargetPart& target, const TargetPart& item, SignalSourceTarget* out);

// The signal's node: the counter signal source of that name, else the board-level group of
// that name (names compared exactly); null when neither exists.
const Prop::Mode* FindSignalSourceNode(int32_t nBoardNo, const std::string& signalName);

// The pair (lower, upper) two attributes of a level node evaluate to, in the unit the node's
// first setting reads its variable in (for "NoUnit" the unit of the board's answer, invalid when
// that read fails); without settings in the node's "Unit", else a plain number. Two invalid
// Scalars when an attribute is missing. A failed evaluation gives NaN.
std::pair<Scalar, Scalar> DeriveTriggerLevelLimits(int32_t nBoardNo, const char* minAttribute,
                                                   const char* maxAttribute, const Prop::Property& level);

// The level from a value with a unit of the limits' kind, clamped to "ProgMin".."ProgMax"
// (the ADJUSTED warning), stored in percent of "FullScaleMin".."FullScaleMax" (0 for an empty
// span). NOT_VALID for anything else, a non-finite value, limit or span, and for a level that
// is not "Calculated"; the NOT_USED warning for a level the signal does not use.
int32_t SetSignalSourceTriggerLevel(IfTriggerLevelTraits& traits, int32_t nBoardNo, const std::string& signalName,
                                    const char* value);
// The level in the full scale's unit ("%G %s") when request is the level's name, else in the
// unit of a request "<name>[asUnit(<unit>)]" as a plain number (ERR_COMMAND_INVALID for
// another request). A level the signal does not use answers its special word.
int32_t GetSignalSourceTriggerLevel(IfTriggerLevelTraits& traits, int32_t nBoardNo, const std::string& signalName,
                                    const std::string& request, std::string& out);

// Target type 4: the rows of "threshold" and "retrigger" (signal_source_frame.h), each serving
// every name it begins (such as "threshold[asUnit(mV)]"); then the null-name row.
extern const std::array<PropHandlerEntry, 3> CounterSignalSourcePropTable;

// Installs the table in the handler registry.
void registerCounterSignalSourcePropTable();
