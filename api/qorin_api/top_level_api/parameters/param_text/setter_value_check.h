#pragma once

// The one check of every text a caller hands the library's setters (the structure and XML text
// calls), so that no document the library prints later holds what a strict parser refuses.

#include <cstdint>
#include <string>

// A value is taken when it is XML text and, when it parses as an XML document (as the setters
// that take one parse it: pugixml's default options, the value read as UTF-8), when a strict
// parser reads that document, with namespace processing or without: it holds no name or text
// such a parser refuses, no name whose namespace no declaration in it gives, no declaration such
// a parser refuses, no repeated attribute, and refers to no U+0000, at which a parse would cut
// its text. ERR_NONE, or ERR_PARAM_INVALID with an error record that says what is wrong.
int32_t checkSetterValue(const std::string& value);
