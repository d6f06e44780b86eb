#include "testing/strict_xml.h"

#include <expat.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace qn_testing {

namespace {

std::string expatError(std::string_view document, bool namespaces)
{
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(
        namespaces ? XML_ParserCreateNS("UTF-8", ' ') : XML_ParserCreate("UTF-8"), &XML_ParserFree);
    // In pieces that fit expat's int length.
    constexpr size_t kPiece = 1 << 30;
    size_t at = 0;
    do {
        const size_t size = std::min(kPiece, document.size() - at);
        const bool last = at + size == document.size();
        if (XML_Parse(parser.get(), document.data() + at, static_cast<int>(size), last) != XML_STATUS_OK)
            return fmt::format("{}{} at line {}, column {}", namespaces ? "with namespaces: " : "",
                               XML_ErrorString(XML_GetErrorCode(parser.get())), XML_GetCurrentLineNumber(parser.get()),
                               XML_GetCurrentColumnNumber(parser.get()));
        at += size;
    } while (at < document.size());
    return {};
}

} // namespace

std::string strictXmlError(std::string_view document)
{
    std::string error = expatError(document, false);
    return error.empty() ? expatError(document, true) : error;
}

std::string strictContentError(std::string_view content)
{
    return strictXmlError("<content>" + std::string(content) + "</content>");
}

} // namespace qn_testing
