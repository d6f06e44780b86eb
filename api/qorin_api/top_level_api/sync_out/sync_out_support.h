#pragma once

// What the sync-out backends share: the selection, the frequency property and its numerator,
// the divider calculation and the text sets.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/units/rational_scalar.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sync_out {

// The backend the board's "BoardSetup/BaseBoard/AcqCtrl/SyncOut" names ("timingv3compatible",
// "cc2compatible", "tirvo", letter case ignored); empty for a board number above 128, a missing
// element or an unknown name. "Singleton not instantiated" without the board manager.
std::shared_ptr<IfSyncOutBackend> createSyncOut(int boardNo);

// The fractional divider of a frequency output: numerator / c = divider + 1 / (clkInterval +
// clkNum / clkDenom).
struct DividerParameters {
    uint32_t numerator = 0;
    uint32_t divider = 0;     // "Divider"
    uint32_t clkInterval = 0; // "ClkInterval"
    uint32_t clkDenom = 0;    // "ClkDenom"
    uint32_t clkNum = 0;      // "ClkNum"
};

// c = the wanted frequency truncated to an integer. Callers refuse a frequency below 1; for
// one, every value but the numerator is 0 (nothing divides by zero).
DividerParameters calculateDividerParameters(uint32_t numerator, float wantedFrequency);

// "SyncOut" / connector (letter case ignored) / sync-out mode name / "Frequency" below the
// sync-in mode's node; null when a step is missing.
const Prop::Property* findFrequencyProperty(int board, int syncInMode, const std::string& connector, uint32_t mode);

// The "Numerator" attribute of a frequency property read in the unit of `like`; empty for a
// null property or a property without it.
std::optional<RationalScalar> readNumerator(const Prop::Property* frequencyProperty, const RationalScalar& like);

// The numerator and denominator of an exact value taken as unsigned 32-bit, divided; empty for
// a denominator that is 0 in 32 bits.
std::optional<uint32_t> wholeNumerator(const RationalScalar& numerator);

// Sets one property of a text target through the text parameter interface; a non-zero result
// is logged.
int setTargetText(const std::string& target, const char* property, const std::string& value);

// A non-zero result by its name: errors at error level, warnings at warning level.
void logResult(int result);

} // namespace sync_out
