#pragma once

// What a strict XML parser says of a text: expat, which Python's ElementTree and most tools read
// XML with. For tests and fuzz harnesses; the product does not link it.

#include <string>
#include <string_view>

namespace qn_testing {

// Empty when expat reads the whole text as a document; otherwise its error, line and column.
std::string strictXmlError(std::string_view document);
// The same for content (elements, text, comments), read as the content of an element.
std::string strictContentError(std::string_view content);

} // namespace qn_testing
