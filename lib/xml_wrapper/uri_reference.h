#pragma once

// URI references (RFC 3986): what a namespace name is. libxml2 refuses a namespace declaration
// whose value is none, and no URI holds the blank or "}" that other readers join a namespace
// name and a local name with.

#include <string_view>

namespace xpugi {

// Whether the text is a URI (with a scheme) or a relative reference, its characters ASCII and
// every "%" followed by two hexadecimal digits. One thing the grammar allows is refused: a port's
// colon with no digit after it ("http://host:/"), which libxml2 refuses.
bool isUriReference(std::string_view text);

} // namespace xpugi
