#pragma once

// What strict XML parsers say of a text: expat, which Python's ElementTree and most tools read
// XML with, both without namespace processing and with it (as ElementTree, lxml and the
// namespace-aware readers of .NET and Java read), and libxml2, which xmllint, lxml and the
// readers of many languages and desktops are built on. For tests and fuzz harnesses; the
// product does not link it.

#include <string>
#include <string_view>
#include <vector>

namespace qn_testing {

// Empty when expat reads the whole text as a document, both without and with namespace
// processing (the latter with the separators of ElementTree and of xml.dom, whose namespace
// names may not hold them), and libxml2 reads it with no error (its warnings, such as one about
// a relative namespace name, are no refusal; it loads nothing from the network, no DTD and
// substitutes no entity, and reads a document of any depth); otherwise the first error, line and column of the first reader that
// refuses it ("with namespaces" and the separator before an error only that reading finds,
// "libxml2" before one of libxml2's).
std::string strictXmlError(std::string_view document);
// The same for content (elements, text, comments), read as the content of an element.
std::string strictContentError(std::string_view content);
// The character data of the document's element as each strict reader reads it (expat without
// and with namespace processing, libxml2), one entry a reader; an entry is empty where that
// reader refuses the text.
std::vector<std::string> characterDataAsRead(std::string_view document);
// The names of the document's elements in document order as a reader with namespace processing
// reads them: "{namespace name}local name", or the local name alone outside any namespace.
// Empty when the reader refuses the text.
std::vector<std::string> namespacedElementNames(std::string_view document);

} // namespace qn_testing
