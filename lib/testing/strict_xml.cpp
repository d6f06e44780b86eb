#include "testing/strict_xml.h"

#include <expat.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace qn_testing {

namespace {

// A reader with namespace processing joins a namespace name and a local name by a separator,
// and refuses a namespace name holding it: ElementTree's is "}", xml.dom's a blank.
constexpr char kNoNamespaces = 0;
constexpr char kSeparators[] = {kNoNamespaces, '}', ' '};

using Parser = std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)>;

Parser makeParser(char separator)
{
    return Parser(separator != kNoNamespaces ? XML_ParserCreateNS("UTF-8", separator) : XML_ParserCreate("UTF-8"),
                  &XML_ParserFree);
}

std::string expatError(std::string_view document, char separator, const Parser& parser)
{
    // In pieces that fit expat's int length.
    constexpr size_t kPiece = 1 << 30;
    size_t at = 0;
    do {
        const size_t size = std::min(kPiece, document.size() - at);
        const bool last = at + size == document.size();
        if (XML_Parse(parser.get(), document.data() + at, static_cast<int>(size), last) != XML_STATUS_OK)
            return fmt::format("{}{} at line {}, column {}",
                               separator != kNoNamespaces ? fmt::format("with namespaces ('{}'): ", separator) : "",
                               XML_ErrorString(XML_GetErrorCode(parser.get())), XML_GetCurrentLineNumber(parser.get()),
                               XML_GetCurrentColumnNumber(parser.get()));
        at += size;
    } while (at < document.size());
    return {};
}

} // namespace

std::string strictXmlError(std::string_view document)
{
    for (const char separator : kSeparators)
        if (std::string error = expatError(document, separator, makeParser(separator)); !error.empty())
            return error;
    return {};
}

std::string strictContentError(std::string_view content)
{
    return strictXmlError("<content>" + std::string(content) + "</content>");
}

std::vector<std::string> namespacedElementNames(std::string_view document)
{
    const Parser parser = makeParser('}');
    std::vector<std::string> names;
    XML_SetUserData(parser.get(), &names);
    XML_SetStartElementHandler(parser.get(), [](void* userData, const XML_Char* name, const XML_Char**) {
        const std::string_view expanded = name;
        static_cast<std::vector<std::string>*>(userData)->push_back(
            expanded.find('}') == std::string_view::npos ? std::string(expanded) : "{" + std::string(expanded));
    });
    if (!expatError(document, '}', parser).empty())
        names.clear();
    return names;
}

} // namespace qn_testing
