#include "xml_wrapper/xpugi_document.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "uni/exceptions.h"
#include "uni/safe_file_writer.h"
#include "uni/utf8.h"
#include "xml_wrapper/print_filters.h"
#include "xml_wrapper/xml_namespaces.h"
#include "xml_wrapper/xml_print_repair.h"
#include "xml_wrapper/xml_text.h"
#include "xml_wrapper/xpugi.h"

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

// The compact style's empty elements are "<b />" where pugixml's raw format writes "<b/>"; the
// pretty style already writes "<b />", and a text of pugixml's own format keeps "<b/>". An
// indented print puts each node on a line of its own, indented one tab a level, to a depth. A
// print for one line is compact, its line breaks as written for the caller to blank.
enum class Layout { Compact, OneLine, AsPugixmlWrites, Indented };

Layout layoutOf(bool pretty)
{
    return pretty ? Layout::Indented : Layout::Compact;
}

Layout layoutOf(unsigned int format)
{
    const bool indents = (format & (pugi::format_indent | pugi::format_indent_attributes)) != 0 &&
                         (format & pugi::format_raw) == 0;
    return indents ? Layout::Indented : Layout::AsPugixmlWrites;
}

// The levels an indented print indents: far more than the catalogue's deepest document holds
// (14), and few enough that a print of any depth stays within that many tabs a line, where
// indenting every level would make a deep tree's print grow with the square of its depth.
constexpr size_t kIndentedLevels = 64;

bool isText(const pugi::xml_node& node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// pugixml starts no line after a text: an empty text (which prints as nothing) before each node
// of the element's content that follows none, and after the last, puts its content on the
// element's line.
void contentOnOneLine(pugi::xml_node element)
{
    bool afterText = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (!afterText && !isText(child))
            element.insert_child_before(pugi::node_pcdata, child);
        afterText = isText(child);
    }
    if (!afterText)
        element.append_child(pugi::node_pcdata);
}

// Every element below the top at the last indented level or deeper keeps its content on its
// line. Walked without recursion: a tree may nest deeper than the stack allows.
void unindentedBelow(pugi::xml_node top)
{
    size_t level = top.type() == pugi::node_document ? 0 : 1;
    pugi::xml_node node = top;
    while (true) {
        if (node.type() == pugi::node_element && level >= kIndentedLevels && node.first_child())
            contentOnOneLine(node);
        if (const pugi::xml_node child = node.first_child()) {
            node = child;
            ++level;
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            --level;
        }
        if (node == top)
            return;
        node = node.next_sibling();
    }
}

// What to print of an indented print deeper than its indented levels: a copy, its deep elements'
// content on their lines.
PrintableNode unindented(const pugi::xml_node& node, PrintableNode shown, pugi::xml_document& holder)
{
    if (shown.node == node)
        shown.node = copyInto(holder, node);
    unindentedBelow(shown.node);
    return shown;
}

template <typename Sink>
class SinkWriter : public pugi::xml_writer {
public:
    explicit SinkWriter(Sink sink) : sink_(std::move(sink)) {}
    void write(const void* data, size_t size) override { sink_(static_cast<const char*>(data), size); }

private:
    Sink sink_;
};

// The filter of a print: of a document, whose text outside its element is blanks alone, or of
// content.
detail::RawPrintFilter filterOf(const PrintableNode& shown, detail::RawPrintFilter::EmptyTags emptyTags,
                                detail::RawPrintFilter::CarriageReturns carriageReturns)
{
    using Top = detail::RawPrintFilter::Top;
    return detail::RawPrintFilter(doctypeValueSizes(shown.node), emptyTags,
                                  shown.node.type() == pugi::node_document ? Top::Document : Top::Content,
                                  carriageReturns);
}

// Print: (writer, what to print in the node's place). Each print appends to out, from its size
// on. The fast pass writes what pugixml writes, and in the compact style spaces each "/>": false
// when it spaced more than the walk counted empty elements (a value holds "/>"), so that the
// print must be filtered by its markup.
template <typename Print>
bool printedFast(Layout layout, const PrintableNode& shown, Print print, std::string& out)
{
    if (layout != Layout::Compact && layout != Layout::OneLine) {
        SinkWriter writer([&out](const char* p, size_t n) { out.append(p, n); });
        print(writer, shown);
        return true;
    }
    detail::EmptyTagCloseSpacer fast;
    SinkWriter writer([&](const char* p, size_t n) { fast.filter(p, n, out); });
    print(writer, shown);
    fast.finish(out);
    return fast.spaced() == shown.emptyElements;
}

// The print through the filter of its markup, which spaces only empty elements and writes the
// carriage returns of character data as references, except in a print for one line.
template <typename Print>
void printedFiltered(Layout layout, const PrintableNode& shown, Print print, std::string& out)
{
    using EmptyTags = detail::RawPrintFilter::EmptyTags;
    using CarriageReturns = detail::RawPrintFilter::CarriageReturns;
    const bool compact = layout == Layout::Compact || layout == Layout::OneLine;
    detail::RawPrintFilter filter =
        filterOf(shown, compact ? EmptyTags::Spaced : EmptyTags::AsWritten,
                 layout == Layout::OneLine ? CarriageReturns::AsWritten : CarriageReturns::Referenced);
    const auto append = [&out](const char* p, size_t n) { out.append(p, n); };
    SinkWriter writer([&](const char* p, size_t n) { filter.filter(p, n, append); });
    print(writer, shown);
    filter.finish(append);
}

// The print of the node's part (of its children, without the one left out, when one is given),
// appended to out: its names and structure checked in the tree, its texts in what the print
// wrote, which is cheaper, in the pass that also finds its carriage returns. Where that finds
// what a reader might refuse, the tree's texts decide, and the print is of what they mended. A
// print that holds a carriage return (but for one line) or a "/>" in a value is made again
// through its markup's filter.
template <typename Print>
void printed(const pugi::xml_node& node, PrintedPart part, Layout layout, pugi::xml_document& holder, Print print,
             std::string& out, const pugi::xml_node& leftOut = {})
{
    const auto shownAs = [&](TextCheck texts) {
        const PrintableNode shown = printableNode(node, part, holder, texts, leftOut);
        return layout == Layout::Indented && shown.levels > kIndentedLevels ? unindented(node, shown, holder) : shown;
    };
    const size_t from = out.size();
    // A print for one line keeps its carriage returns as written: it does not look for them.
    const auto carriageReturns = [&] {
        return layout == Layout::OneLine || out.find('\r', from) == std::string::npos
                   ? PrintedText::XmlText
                   : PrintedText::XmlTextWithCarriageReturn;
    };
    PrintableNode shown = shownAs(TextCheck::InPrint);
    bool exact = printedFast(layout, shown, print, out);
    PrintedText printedText = shown.textsChecked ? carriageReturns() : printedTextOf(std::string_view(out).substr(from));
    if (printedText == PrintedText::NotXmlText) {
        out.resize(from);
        holder.reset();
        shown = shownAs(TextCheck::InTree);
        exact = printedFast(layout, shown, print, out);
        printedText = carriageReturns();
    }
    if (exact && (printedText == PrintedText::XmlText || layout == Layout::OneLine))
        return;
    out.resize(from);
    printedFiltered(layout, shown, print, out);
}

// A document's print: the document itself, or its mended copy in the holder.
auto savedDocument(const pugi::xml_document& document, const pugi::xml_document& holder, const char* indent,
                   unsigned int format)
{
    return [&document, &holder, indent, format](pugi::xml_writer& writer, const PrintableNode& shown) {
        (shown.node == document ? document : holder).save(writer, indent, format, pugi::encoding_auto);
    };
}

auto printedNode(const char* indent, unsigned int format)
{
    return [indent, format](pugi::xml_writer& writer, const PrintableNode& shown) {
        shown.node.print(writer, indent, format, pugi::encoding_auto);
    };
}

// Every child but the one left out, printed compact.
void printChildren(pugi::xml_writer& writer, const PrintableNode& shown)
{
    for (pugi::xml_node child = shown.node.first_child(); child; child = child.next_sibling())
        if (child != shown.leftOut)
            child.print(writer, "", pugi::format_raw, pugi::encoding_auto);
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

bool writeFile(const std::string& path, const std::string& text)
{
    uni::SafeFileWriter file(validUtf8(path), uni::kSharedFileMode);
    file.write(text.data(), text.size());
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

void printInto(std::string& out, const pugi::xml_document& document, bool pretty)
{
    out.clear();
    pugi::xml_document holder;
    printed(document, PrintedPart::Document, layoutOf(pretty), holder,
            savedDocument(document, holder, indentOf(pretty), formatOf(pretty)), out);
}

void printInto(std::string& out, const pugi::xml_node& node, bool pretty)
{
    out.clear();
    pugi::xml_document holder;
    printed(node, PrintedPart::Whole, layoutOf(pretty), holder, printedNode(indentOf(pretty), formatOf(pretty)), out);
}

void printWithoutInto(std::string& out, const pugi::xml_document& document, const pugi::xml_node& leftOut)
{
    const pugi::xml_node root = document.document_element();
    if (!leftOut || leftOut.parent() != root)
        return printInto(out, document, false);
    const bool declaresNamespaces = root.find_attribute([](const pugi::xml_attribute& attribute) {
        return isNamespaceDeclaration(attribute.name());
    });
    if (document.first_child() != root || root.next_sibling() || declaresNamespaces) {
        pugi::xml_document copy;
        copy.reset(document);
        pugi::xml_node copied = copy.document_element().first_child();
        for (pugi::xml_node child = root.first_child(); child != leftOut; child = child.next_sibling())
            copied = copied.next_sibling();
        copy.document_element().remove_child(copied);
        return printInto(out, copy, false);
    }
    // The element's start tag as the print of it alone writes it, checked and mended as the
    // whole would be; then its other children as they print within, in one print. The element
    // printed alone is empty: "<name ... />", its name as printed after the declaration.
    pugi::xml_document shell;
    copyNode(shell, root, false);
    printInto(out, shell, false);
    // pugixml closes an element that has children with an end tag, even where they print as
    // nothing (a text emptied by a NUL it held).
    if (root.first_child() == leftOut && !leftOut.next_sibling())
        return;
    constexpr std::string_view kEmptyClose = " />";
    const size_t nameBegin = out.find('<', 1) + 1;
    const std::string name = out.substr(nameBegin, out.find_first_of(" /", nameBegin) - nameBegin);
    out.replace(out.size() - kEmptyClose.size(), kEmptyClose.size(), ">");
    pugi::xml_document holder;
    printed(root, PrintedPart::Children, Layout::Compact, holder, printChildren, out, leftOut);
    out += "</";
    out += name;
    out += '>';
}

std::string toString(const pugi::xml_document& document, bool pretty)
{
    std::string text;
    printInto(text, document, pretty);
    return text;
}

std::string toString(const DocumentPtr& document, bool pretty)
{
    return document ? toString(*document, pretty) : std::string();
}

std::string toString(const pugi::xml_node& node, bool pretty)
{
    std::string text;
    printInto(text, node, pretty);
    return text;
}

void printForOneLineInto(std::string& out, const pugi::xml_node& node)
{
    out.clear();
    pugi::xml_document holder;
    printed(node, PrintedPart::Whole, Layout::OneLine, holder, printedNode("", pugi::format_raw), out);
}

void blankLineBreaks(std::string& text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
}

std::string toOneLine(const pugi::xml_node& node)
{
    std::string text;
    printForOneLineInto(text, node);
    blankLineBreaks(text);
    return text;
}

std::string toString(const pugi::xpath_node& result, bool pretty)
{
    return result.node() ? toString(result.node(), pretty) : std::string();
}

std::string toStringWithout(const pugi::xml_document& document, const pugi::xml_node& leftOut)
{
    std::string text;
    printWithoutInto(text, document, leftOut);
    return text;
}

std::string childrenToString(const pugi::xml_node& node)
{
    std::string text;
    pugi::xml_document holder;
    printed(node, PrintedPart::Children, Layout::Compact, holder, printChildren, text);
    return text;
}

std::string toFormattedString(const pugi::xml_document& document, unsigned int format)
{
    std::string text;
    pugi::xml_document holder;
    printed(document, PrintedPart::Document, layoutOf(format), holder, savedDocument(document, holder, "\t", format),
            text);
    return text;
}

std::string toFormattedString(const pugi::xml_node& node, unsigned int format)
{
    std::string text;
    pugi::xml_document holder;
    printed(node, PrintedPart::Whole, layoutOf(format), holder, printedNode("\t", format), text);
    return text;
}

std::string prettyPrint(const std::string& text)
{
    bool ok = false;
    const DocumentPtr document = parseDocument(text, ok);
    return ok ? toString(*document, true) : text;
}

bool saveToFile(const pugi::xml_document& document, const std::string& path, bool pretty)
{
    return writeFile(path, toString(document, pretty));
}

bool saveToFile(const pugi::xml_node& node, const std::string& path, bool pretty)
{
    return writeFile(path, toString(node, pretty));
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
