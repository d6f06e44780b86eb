#pragma once

#include "xml_wrapper/xpugi_document.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The input as a document; null when it is not well-formed, which the XML harnesses skip.
inline xpugi::DocumentPtr parsedInput(const uint8_t* data, size_t size)
{
    bool ok = false;
    xpugi::DocumentPtr document = xpugi::parseDocument(std::string(reinterpret_cast<const char*>(data), size), ok);
    return ok ? document : nullptr;
}

// Text that is only white space, as character references can spell it: printed raw, a parse
// drops it, and the print read back lacks it.
inline bool holdsWhiteSpaceOnlyText(const pugi::xml_document& document)
{
    return document.find_node([](const pugi::xml_node& node) {
        return node.type() == pugi::node_pcdata &&
               std::string_view(node.value()).find_first_not_of(" \t\r\n") == std::string_view::npos;
    });
}

} // namespace fuzz
