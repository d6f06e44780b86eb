#pragma once

// The trim values of the 73XX boards' property and calibration documents: a whole decimal
// number with an optional sign, clamped to 0..maximum with the rule's warning; an empty text
// (also of a missing element) gives the rule's default; any other text 0 and
// ERR_INVALID_VALUE.

#include <pugixml.hpp>

namespace front_end_73xx {

struct TrimRule {
    int empty;   // taken for an empty text
    int maximum; // values are clamped to 0..maximum
    int adjusted;
    // A number beyond 32 bits: clamped on its side (true) or not a number (false).
    bool clampBeyond32Bits;
};

struct Trim {
    int value;
    int code;
};

Trim readTrim(const pugi::xml_node& node, const TrimRule& rule);

} // namespace front_end_73xx
