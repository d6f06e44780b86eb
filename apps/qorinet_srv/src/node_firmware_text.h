#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qorinet_srv {

// The first three dot-separated parts of a version ("6.3.1.45" -> "6.3.1"); a text with
// fewer parts comes back whole.
std::string shortServerVersion(std::string_view version);

// A text as it may go into a panel command field: without "#", ";" and control characters,
// which would end the field or start a command of their own. Ordinary texts are unchanged.
std::string panelFieldText(std::string_view text);

// A decimal answer field ("-12", "300"): nothing when the text is not a whole number or does
// not fit the type.
std::optional<int> panelInt(std::string_view field);
std::optional<unsigned> panelUnsigned(std::string_view field);

// Cuts the next ";"-ended field off the front of rest; false (rest unchanged) without a ";".
bool takePanelField(std::string& rest, std::string& field);

} // namespace qorinet_srv
