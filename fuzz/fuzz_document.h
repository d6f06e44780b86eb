#pragma once

#include "xml_wrapper/xpugi_document.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The input as a document; null when it is not well-formed, which the XML harnesses skip.
inline xpugi::DocumentPtr parsedInput(const uint8_t* data, size_t size)
{
    bool ok = false;
    xpugi::DocumentPtr document = xpugi::parseDocument(std::string(reinterpret_cast<const char*>(data), size), ok);
    return ok ? document : nullptr;
}

} // namespace fuzz
