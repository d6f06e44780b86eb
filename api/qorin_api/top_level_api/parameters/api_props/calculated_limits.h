#pragma once

// Whole-number requests checked against a property node whose range may depend on other
// settings of the board: "ProgMin"/"ProgMax" of a node marked "Calculated" are a plain number
// or min('Variable', constant) / max('Variable', constant) over a setting the node names in
// its "Setting" children. The bit-rate setters of the bus channels use it.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <string>

class AvailabilityChecker;

// A node without both limits: the value must equal one of its elements (compared as floats).
// Plain limits (unsigned decimal integers; unreadable ones make the range 0..0) or calculated
// ones (a NaN limit does not restrict its side) otherwise, in either order. The settings a
// calculated limit names are read anew from board nBoardNo at every call.
bool IsWithinProgLimits(int nBoardNo, const Prop::Property& node, uint32_t value);

// The limit a text stands for, with the variables bound in the checker; NaN when the text is
// neither a whole number nor a whole min/max call (the blank after the comma is required).
double EvaluateLimitExpression(AvailabilityChecker& checker, const std::string& text);

// Adds to list every setting whose variable name the text holds in single quotes, unless the
// list has that name already.
void CollectReferencedSettings(const SettingMap& settings, SettingMap& list, const std::string& text);
