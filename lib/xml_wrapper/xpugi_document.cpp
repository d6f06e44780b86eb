#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "uni/exceptions.h"
#include "uni/safe_file_writer.h"
#include "xml_wrapper/empty_tag_spacer.h"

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

// Prints through the spacer in compact style; the pretty style already writes "<b />".
template <typename Sink>
class SinkWriter : public pugi::xml_writer {
public:
    SinkWriter(Sink sink, bool pretty, const pugi::xml_node& printed)
        : sink_(std::move(sink)), pretty_(pretty), spacer_(pretty ? std::vector<size_t>() : doctypeValueSizes(printed))
    {
    }
    void write(const void* data, size_t size) override
    {
        if (pretty_)
            sink_(static_cast<const char*>(data), size);
        else
            spacer_.filter(static_cast<const char*>(data), size, sink_);
    }
    void finish() { spacer_.finish(sink_); }

private:
    Sink sink_;
    bool pretty_;
    detail::EmptyTagSpacer spacer_;
};

template <typename Print>
std::string printed(bool pretty, const pugi::xml_node& node, Print print)
{
    std::string text;
    SinkWriter writer([&text](const char* p, size_t n) { text.append(p, n); }, pretty, node);
    print(writer);
    writer.finish();
    return text;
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
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        size_t length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, minimum = 0x10000;
        }
        bool ok = length != 0 && i + length <= n;
        for (size_t k = 1; ok && k < length; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        ok = ok && code >= minimum && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (ok) {
            valid.append(text, i, length);
            i += length;
        } else {
            ++i;
        }
    }
    return valid;
}

template <typename Save>
bool writeFile(const std::string& path, bool pretty, const pugi::xml_node& node, Save save)
{
    uni::SafeFileWriter file(validUtf8(path), uni::kSharedFileMode);
    SinkWriter writer([&file](const char* p, size_t n) { file.write(p, n); }, pretty, node);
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
    return printed(pretty, document, [&](pugi::xml_writer& writer) {
        document.save(writer, indentOf(pretty), formatOf(pretty), pugi::encoding_auto);
    });
}

std::string toString(const DocumentPtr& document, bool pretty)
{
    return document ? toString(*document, pretty) : std::string();
}

std::string toString(const pugi::xml_node& node, bool pretty)
{
    return printed(pretty, node, [&](pugi::xml_writer& writer) {
        node.print(writer, indentOf(pretty), formatOf(pretty), pugi::encoding_auto);
    });
}

std::string toString(const pugi::xpath_node& result, bool pretty)
{
    return result.node() ? toString(result.node(), pretty) : std::string();
}

std::string childrenToString(const pugi::xml_node& node)
{
    return printed(false, node, [&](pugi::xml_writer& writer) {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            child.print(writer, "", pugi::format_raw, pugi::encoding_auto);
    });
}

std::string prettyPrint(const std::string& text)
{
    bool ok = false;
    const DocumentPtr document = parseDocument(text, ok);
    return ok ? toString(*document, true) : text;
}

bool saveToFile(const pugi::xml_document& document, const std::string& path, bool pretty)
{
    return writeFile(path, pretty, document, [&](pugi::xml_writer& out) {
        document.save(out, indentOf(pretty), formatOf(pretty), pugi::encoding_auto);
    });
}

bool saveToFile(const pugi::xml_node& node, const std::string& path, bool pretty)
{
    return writeFile(path, pretty, node, [&](pugi::xml_writer& out) {
        node.print(out, indentOf(pretty), formatOf(pretty), pugi::encoding_auto);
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
