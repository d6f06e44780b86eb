#pragma once

// Pieces of the answer documents of the check getters.

#include "qorin_api/top_level_api/services/api_support/result_texts.h"

#include <pugixml.hpp>

#include <string>

namespace hwtest {

// Sets "Passed" of the holder to the stored document's and appends a copy of its root; without
// a document "Undone" and no child; a document without root: an empty "Passed".
void appendStoredCheck(pugi::xml_node holder, const pugi::xml_document* stored);
// Unindented, one line, with the XML declaration.
std::string reportText(const pugi::xml_document& document);

} // namespace hwtest
