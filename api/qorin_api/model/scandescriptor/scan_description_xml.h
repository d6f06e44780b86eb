#pragma once

// The channel part of a board's scan description: `Channel` elements with one `Sample` per
// sample of the channel in the scan.

#include "qorin_api/model/scandescriptor/scan_descriptor_data.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

// Version 3: one `Channel` element for every entry of a channel, each sample with its position
// in the list; samples in ascending offset order (equal offsets keep list order). Empty for
// an empty list or when building failed.
std::string ScanDescriptorDataListToXML(const std::vector<ScanDescriptorData>& entries);

// A document holding only the `Channel` element of the entry (type, index, name); empty when
// building failed.
std::shared_ptr<pugi::xml_document> makeScanChannelXML(const ScanDescriptorData& entry);

// Appends the version-3 `Sample` elements of one entry (its children included) to the
// document element; nothing for an entry of size 0. Returns the same document, or an empty
// pointer when building failed.
std::shared_ptr<pugi::xml_document> appendScanSampleXML(const ScanDescriptorData& entry,
                                                        std::shared_ptr<pugi::xml_document> document, int position);

// Orders elements by their "offset" attribute read as an unsigned number (missing: 0).
bool compareScanXmlNodesByOffset(const pugi::xml_node& a, const pugi::xml_node& b);
