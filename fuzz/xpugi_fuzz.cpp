// XML documents through xpugi: parsing, printing compact and pretty, and the tree walks.

#include "fuzz_document.h"
#include "fuzz_target.h"

#include "testing/strict_xml.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_traversal.h"

#include <string_view>

namespace fuzz_xpugi {

// The text as a parse reads it: XML's line-end normalisation makes "\r\n" and a lone "\r" a
// "\n". Printing leaves a carriage return in character data raw (attributes escape it).
std::string withLineEndsNormalised(const std::string& text)
{
    std::string normalised;
    normalised.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            normalised += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            normalised += '\n';
    }
    return normalised;
}

xpugi::DocumentPtr reparse(const std::string& text)
{
    bool ok = false;
    xpugi::DocumentPtr document = xpugi::parseDocument(text, ok);
    FUZZ_CHECK(ok);
    return document;
}

// The children of an input's element that are left out of its print one at a time.
constexpr size_t kLeftOutChildren = 8;

// The child of the copy of the parent where the child stands in the parent.
pugi::xml_node counterpart(const pugi::xml_node& child, const pugi::xml_node& parent, const pugi::xml_node& copy)
{
    pugi::xml_node copied = copy.first_child();
    for (pugi::xml_node at = parent.first_child(); at != child; at = at.next_sibling())
        copied = copied.next_sibling();
    return copied;
}

// Counts nodes on the way in and out; both counts must agree.
class BalancedWalk : public xpugi::Traversal::special::XmlTreeWalker {
public:
    bool for_each(pugi::xml_node&) override
    {
        ++entered;
        return true;
    }
    bool leave(pugi::xml_node&) override
    {
        ++left;
        return true;
    }
    size_t entered = 0;
    size_t left = 0;
};

} // namespace fuzz_xpugi

QN_FUZZ_TARGET(xpugi)
{
    using namespace fuzz_xpugi;
    const xpugi::DocumentPtr document = fuzz::parsedInput(data, size);
    if (!document)
        return 0;

    // Printed compact, the tree reads back and prints the same again, its line ends as a parse
    // reads them, unless it held text of white space only; read and printed once more, nothing
    // changes. (Trees need not compare equal: pugixml merges text around a dropped node and
    // keeps repeated attribute names.)
    const std::string compact = xpugi::toString(document, false);
    const std::string settled = xpugi::toString(reparse(compact), false);
    if (!fuzz::holdsWhiteSpaceOnlyText(*document))
        FUZZ_CHECK(settled == withLineEndsNormalised(compact));
    FUZZ_CHECK(xpugi::toString(reparse(settled), false) == settled);

    const std::string pretty = xpugi::toString(document, true);
    reparse(pretty);
    FUZZ_CHECK(xpugi::prettyPrint(compact) == xpugi::prettyPrint(pretty));

    // Whatever the parse kept, every print is one a strict parser reads: the document and its
    // element as documents; the document's children, the element's and its last child as
    // content, read inside an element.
    const pugi::xml_node root = document->document_element();
    FUZZ_CHECK(qn_testing::strictXmlError(compact).empty());
    FUZZ_CHECK(qn_testing::strictXmlError(pretty).empty());
    FUZZ_CHECK(qn_testing::strictContentError(xpugi::childrenToString(*document)).empty());
    FUZZ_CHECK(qn_testing::strictXmlError(xpugi::toString(root, false)).empty());
    FUZZ_CHECK(qn_testing::strictXmlError(xpugi::toString(root, true)).empty());
    FUZZ_CHECK(qn_testing::strictContentError(xpugi::childrenToString(root)).empty());
    FUZZ_CHECK(qn_testing::strictContentError(xpugi::toString(root.last_child(), false)).empty());

    // A parse that keeps what the default drops (declarations, a DOCTYPE, comments, processing
    // instructions) and text beside the element: its prints are read as well.
    pugi::xml_document full;
    if (full.load_buffer(data, size, pugi::parse_full | pugi::parse_fragment)) {
        FUZZ_CHECK(qn_testing::strictXmlError(xpugi::toString(full, false)).empty() || !full.document_element());
        FUZZ_CHECK(qn_testing::strictXmlError(xpugi::toString(full, true)).empty() || !full.document_element());
        FUZZ_CHECK(qn_testing::strictContentError(xpugi::childrenToString(full)).empty());
        for (pugi::xml_node child = full.first_child(); child; child = child.next_sibling())
            FUZZ_CHECK(qn_testing::strictContentError(xpugi::toString(child, false)).empty());
    }

    // Left out of the print, each of the element's first children prints as a copy without it.
    size_t leftOut = 0;
    for (pugi::xml_node child = root.first_child(); child && leftOut < kLeftOutChildren; child = child.next_sibling()) {
        pugi::xml_document copy;
        copy.reset(*document);
        copy.document_element().remove_child(counterpart(child, root, copy.document_element()));
        FUZZ_CHECK(xpugi::toStringWithout(*document, child) == xpugi::toString(copy, false));
        ++leftOut;
    }

    BalancedWalk walk;
    FUZZ_CHECK(xpugi::Traversal::special::traverse(*document, walk));
    FUZZ_CHECK(walk.entered == walk.left);

    xpugi::getDeepText(root);
    xpugi::getPath(root.last_child());
    xpugi::describeElement(root);
    const xpugi::DocumentPtr clone = xpugi::cloneDocument(document);
    FUZZ_CHECK(xpugi::toString(clone, false) == compact);
    return 0;
}
