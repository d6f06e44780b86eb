#include "testing/strict_xml.h"

#include <expat.h>
#include <fmt/format.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <memory>
#include <mutex>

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

// libxml2 tells each diagnostic to the handler of its parser context, whose own data its tree
// builder uses: the first error or fatal error is kept beside it, warnings pass.
void keepFirstError(void* context, xmlErrorPtr error)
{
    auto& first = *static_cast<std::string*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    if (!first.empty() || error->level < XML_ERR_ERROR)
        return;
    std::string_view message = error->message != nullptr ? error->message : "an error without a message";
    while (!message.empty() && message.back() == '\n')
        message.remove_suffix(1);
    // A parser's error holds its column as the second number.
    first = fmt::format("libxml2: {} at line {}, column {}", message, error->line, error->int2);
}

// The text as libxml2's input, handed out in pieces that fit its int lengths.
struct LibxmlInput {
    std::string_view rest;

    static int read(void* context, char* buffer, int length)
    {
        auto& input = *static_cast<LibxmlInput*>(context);
        const size_t size = std::min(input.rest.size(), static_cast<size_t>(length));
        std::copy_n(input.rest.data(), size, buffer);
        input.rest.remove_prefix(size);
        return static_cast<int>(size);
    }
};

std::string libxml2Error(std::string_view document)
{
    // Its global state is made once, before any thread parses.
    static std::once_flag initialised;
    std::call_once(initialised, xmlInitParser);
    const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> parser(xmlNewParserCtxt(), &xmlFreeParserCtxt);
    if (!parser)
        return "libxml2: no parser (out of memory)";
    std::string first;
    parser->_private = &first;
    parser->sax->serror = &keepFirstError;
    LibxmlInput input {document};
    // No entity is substituted and no DTD loaded unless the options ask for it. Its own bounds
    // on depth (256 levels) and on a text's length, which XML does not set, are lifted: it is
    // asked what XML allows (a client's document keeps within 256 levels; a deeper one only a
    // file of the node's own can bring).
    xmlFreeDoc(xmlCtxtReadIO(parser.get(), &LibxmlInput::read, nullptr, &input, nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_HUGE));
    if (first.empty() && (parser->wellFormed == 0 || parser->nsWellFormed == 0))
        return "libxml2: not well-formed, without a diagnostic";
    return first;
}

std::string libxml2CharacterData(std::string_view document)
{
    static std::once_flag initialised;
    std::call_once(initialised, xmlInitParser);
    LibxmlInput input {document};
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> read(
        xmlReadIO(&LibxmlInput::read, nullptr, &input, nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_HUGE), &xmlFreeDoc);
    if (!read)
        return {};
    const std::unique_ptr<xmlChar, void (*)(void*)> content(xmlNodeGetContent(xmlDocGetRootElement(read.get())),
                                                            xmlFree);
    return content ? std::string(reinterpret_cast<const char*>(content.get())) : std::string();
}

} // namespace

std::vector<std::string> characterDataAsRead(std::string_view document)
{
    std::vector<std::string> texts;
    for (const char separator : {kNoNamespaces, '}'}) {
        const Parser parser = makeParser(separator);
        std::string text;
        XML_SetUserData(parser.get(), &text);
        XML_SetCharacterDataHandler(parser.get(), [](void* userData, const XML_Char* data, int length) {
            static_cast<std::string*>(userData)->append(data, static_cast<size_t>(length));
        });
        texts.push_back(expatError(document, separator, parser).empty() ? text : std::string());
    }
    texts.push_back(libxml2CharacterData(document));
    return texts;
}

std::string strictXmlError(std::string_view document)
{
    for (const char separator : kSeparators)
        if (std::string error = expatError(document, separator, makeParser(separator)); !error.empty())
            return error;
    return libxml2Error(document);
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
            expanded.find('}') == std::string_view::npos ? std::string(expanded) : fmt::format("{{{}", expanded));
    });
    if (!expatError(document, '}', parser).empty())
        names.clear();
    return names;
}

} // namespace qn_testing
