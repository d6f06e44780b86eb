#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "uni/exceptions.h"
#include "uni/safe_file_writer.h"
#include "uni/utf8.h"
#include "xml_wrapper/empty_tag_spacer.h"
#include "xml_wrapper/xml_print_repair.h"

namespace xpugi {

namespace {

// The lengths of the DOCTYPE values that printing the node, or its children, writes in order.
// A DOCTYPE only stands directly in a document.
std::vector<size_t> doctypeValueSizes(const pugi::xml_node& node)
{
    std::vector<size_t> sizes;
    if (node.type() == pugi::node_doctype)
        sizes.push_back(std::strlen(node.value()));
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_doctype)
            sizes.push_back(std::strlen(child.value()));
    return sizes;
}

// The compact style prints through the spacer; the pretty style already writes "<b />", and a
// text of pugixml's own format keeps "<b/>".
enum class Layout { Compact, AsPugixmlWrites };

Layout layoutOf(bool pretty)
{
    return pretty ? Layout::AsPugixmlWrites : Layout::Compact;
}

template <typename Sink>
class SinkWriter : public pugi::xml_writer {
public:
    SinkWriter(Sink sink, Layout layout, const pugi::xml_node& printed)
        : sink_(std::move(sink)), spaced_(layout == Layout::Compact),
          spacer_(spaced_ ? doctypeValueSizes(printed) : std::vector<size_t>())
    {
    }
    void write(const void* data, size_t size) override
    {
        if (spaced_)
            spacer_.filter(static_cast<const char*>(data), size, sink_);
        else
            sink_(static_cast<const char*>(data), size);
    }
    void finish() { spacer_.finish(sink_); }

private:
    Sink sink_;
    bool spaced_;
    detail::EmptyTagSpacer spacer_;
};

template <typename Print>
std::string printed(Layout layout, const pugi::xml_node& node, Print print)
{
    std::string text;
    SinkWriter writer([&text](const char* p, size_t n) { text.append(p, n); }, layout, node);
    print(writer);
    writer.finish();
    return text;
}

// The document a print shows in the document's place: itself, or its mended copy in the holder.
const pugi::xml_document& printable(const pugi::xml_document& document, pugi::xml_document& holder)
{
    return printableNode(document, PrintedPart::Document, holder) == document ? document : holder;
}

const char* indentOf(bool pretty)
{
    return pretty ? "\t" : "";
}

unsigned int formatOf(bool pretty)
{
    return pretty ? pugi::format_indent : pugi::format_raw;
}

// Native file names are UTF-8 bytes; bytes outside well-formed sequences are dropped.
std::string validUtf8(const std::string& text)
{
    std::string valid;
    valid.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const size_t length = uni::decodeUtf8Char(text, at, c);
        valid.append(text, at, length);
        at += length != 0 ? length : 1;
    }
    return valid;
}

template <typename Save>
bool writeFile(const std::string& path, bool pretty, const pugi::xml_node& node, Save save)
{
    uni::SafeFileWriter file(validUtf8(path), uni::kSharedFileMode);
    SinkWriter writer([&file](const char* p, size_t n) { file.write(p, n); }, layoutOf(pretty), node);
    save(writer);
    writer.finish();
    return !file.commit();
}

} // namespace

DocumentPtr newDocument()
{
    return std::make_shared<pugi::xml_document>();
}

DocumentPtr cloneDocument(const pugi::xml_document& source)
{
    auto copy = newDocument();
    copy->reset(source);
    return copy;
}

DocumentPtr cloneDocument(const DocumentPtr& source)
{
    return source ? cloneDocument(*source) : newDocument();
}

DocumentPtr parseDocument(const std::string& text, bool& ok)
{
    auto document = newDocument();
    ok = static_cast<bool>(document->load_buffer(text.data(), text.size()));
    return document;
}

std::string toString(const pugi::xml_document& document, bool pretty)
{
    pugi::xml_document holder;
    const pugi::xml_document& shown = printable(document, holder);
    return printed(layoutOf(pretty), shown, [&](pugi::xml_writer& writer) {
        shown.save(writer, indentOf(pretty), formatOf(pretty), pugi::encoding_auto);
    });
}

std::string toString(const DocumentPtr& document, bool pretty)
{
    return document ? toString(*document, pretty) : std::string();
}

std::string toString(const pugi::xml_node& node, bool pretty)
{
    pugi::xml_document holder;
    const pugi::xml_node shown = printableNode(node, PrintedPart::Whole, holder);
    return printed(layoutOf(pretty), shown, [&](pugi::xml_writer& writer) {
        shown.print(writer, indentOf(pretty), formatOf(pretty), pugi::encoding_auto);
    });
}

std::string toString(const pugi::xpath_node& result, bool pretty)
{
    return result.node() ? toString(result.node(), pretty) : std::string();
}

std::string childrenToString(const pugi::xml_node& node)
{
    pugi::xml_document holder;
    const pugi::xml_node shown = printableNode(node, PrintedPart::Children, holder);
    return printed(Layout::Compact, shown, [&](pugi::xml_writer& writer) {
        for (pugi::xml_node child = shown.first_child(); child; child = child.next_sibling())
            child.print(writer, "", pugi::format_raw, pugi::encoding_auto);
    });
}

std::string toFormattedString(const pugi::xml_document& document, unsigned int format)
{
    pugi::xml_document holder;
    const pugi::xml_document& shown = printable(document, holder);
    return printed(Layout::AsPugixmlWrites, shown,
                   [&](pugi::xml_writer& writer) { shown.save(writer, "\t", format, pugi::encoding_auto); });
}

std::string toFormattedString(const pugi::xml_node& node, unsigned int format)
{
    pugi::xml_document holder;
    const pugi::xml_node shown = printableNode(node, PrintedPart::Whole, holder);
    return printed(Layout::AsPugixmlWrites, shown,
                   [&](pugi::xml_writer& writer) { shown.print(writer, "\t", format, pugi::encoding_auto); });
}

std::string prettyPrint(const std::string& text)
{
    bool ok = false;
    const DocumentPtr document = parseDocument(text, ok);
    return ok ? toString(*document, true) : text;
}

bool saveToFile(const pugi::xml_document& document, const std::string& path, bool pretty)
{
    pugi::xml_document holder;
    const pugi::xml_document& shown = printable(document, holder);
    return writeFile(path, pretty, shown, [&](pugi::xml_writer& out) {
        shown.save(out, indentOf(pretty), formatOf(pretty), pugi::encoding_auto);
    });
}

bool saveToFile(const pugi::xml_node& node, const std::string& path, bool pretty)
{
    pugi::xml_document holder;
    const pugi::xml_node shown = printableNode(node, PrintedPart::Whole, holder);
    return writeFile(path, pretty, shown, [&](pugi::xml_writer& out) {
        shown.print(out, indentOf(pretty), formatOf(pretty), pugi::encoding_auto);
    });
}

void checkParseResult(const std::string& path, const pugi::xml_parse_result& result)
{
    switch (result.status) {
    case pugi::status_ok:
        return;
    case pugi::status_file_not_found:
        throw uni::FileAccessException(uni::FileAccessException::FileNotFound, path);
    case pugi::status_io_error:
        throw uni::FileAccessException(uni::FileAccessException::ReadError, path);
    case pugi::status_unrecognized_tag:
    case pugi::status_bad_pi:
    case pugi::status_bad_comment:
    case pugi::status_bad_cdata:
    case pugi::status_bad_doctype:
    case pugi::status_bad_pcdata:
    case pugi::status_bad_start_element:
    case pugi::status_bad_attribute:
    case pugi::status_bad_end_element:
    case pugi::status_end_element_mismatch:
    case pugi::status_no_document_element: {
        const auto column = static_cast<int32_t>(std::min<ptrdiff_t>(result.offset, INT32_MAX));
        throw uni::ParsingException(path, result.description(), -1, column);
    }
    default:
        throw std::runtime_error("Error while parsing xml file " + path + " " + result.description());
    }
}

} // namespace xpugi
