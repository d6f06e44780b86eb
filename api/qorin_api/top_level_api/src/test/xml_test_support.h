#pragma once

#include <gtest/gtest.h>

#include <string>

#include "xml_wrapper/xpugi_document.h"

namespace xml_services_test {

// A document from a text that must be well-formed.
inline xpugi::DocumentPtr parsed(const std::string& text)
{
    bool ok = false;
    auto document = xpugi::parseDocument(text, ok);
    EXPECT_TRUE(ok) << text;
    return document;
}

} // namespace xml_services_test
