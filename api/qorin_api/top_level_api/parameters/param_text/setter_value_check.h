#pragma once

// The one check of every text a caller hands the library's setters (the structure and XML text
// calls), so that no document the library prints later holds what a strict parser refuses.

#include <cstdint>
#include <string>

// A value is taken when it is XML text and, when it parses as an XML document (as the setters
// that take one parse it: pugixml's default options), when that document holds no name or text
// a strict parser refuses and refers to no U+0000, at which a parse would cut its text. (What a
// lenient parse keeps beyond, a repeated attribute name, the printer mends as ever:
// xml_wrapper/xml_print_repair.h.) ERR_NONE, or ERR_PARAM_INVALID with an error record that
// says what is wrong.
int32_t checkSetterValue(const std::string& value);
