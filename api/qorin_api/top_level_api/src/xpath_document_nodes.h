#pragma once

// The nodes and attributes of the documents clients' XPath texts are evaluated in: what one pass
// over a document visits at most (xpath_linear_form.h). Counted in a walk of the document, and
// noted for a document that something holds beyond the request while the library's documents
// stand as they are: until a call that may change a document starts or ends (every call but the
// XML getters), or an XML set changes one. Any thread may ask.

#include <pugixml.hpp>

#include <cstddef>
#include <memory>
#include <optional>

// The count of the document `context` lies in, counted no further than `most`: none where it
// holds more. `walked`: the nodes and attributes the count walked (0 where it was noted).
std::optional<size_t> clientDocumentNodes(const pugi::xml_node& context, const std::shared_ptr<const void>& holder,
                                          size_t most, size_t& walked);

// The library's documents may change from here on: every count noted is taken again.
void clientDocumentsMayChange();
