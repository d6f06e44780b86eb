#pragma once

// What a strict XML parser says of a text: expat, which Python's ElementTree and most tools read
// XML with, both without namespace processing and with it (as ElementTree, lxml and the
// namespace-aware readers of .NET and Java read). For tests and fuzz harnesses; the product does
// not link it.

#include <string>
#include <string_view>
#include <vector>

namespace qn_testing {

// Empty when expat reads the whole text as a document, both without and with namespace
// processing (the latter with the separators of ElementTree and of xml.dom, whose namespace
// names may not hold them); otherwise its first error, line and column ("with namespaces" and
// the separator before an error only that reading finds).
std::string strictXmlError(std::string_view document);
// The same for content (elements, text, comments), read as the content of an element.
std::string strictContentError(std::string_view content);
// The names of the document's elements in document order as a reader with namespace processing
// reads them: "{namespace name}local name", or the local name alone outside any namespace.
// Empty when the reader refuses the text.
std::vector<std::string> namespacedElementNames(std::string_view document);

} // namespace qn_testing
