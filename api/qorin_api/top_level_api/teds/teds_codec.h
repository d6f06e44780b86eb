#pragma once

// TEDS memory images in the IEEE 1451.4 layout: a 64-bit Basic TEDS, then descriptors, each
// a 2-bit selector announcing a template whose data follows, until the end selector.

#include "qorin_api/top_level_api/teds/tdl_template_set.h"
#include "qorin_api/top_level_api/teds/teds_template_instance.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace teds {

struct TEDSDescription {
    // Basic TEDS layout: 1 (12-bit manufacturer, 16-bit model, 25-bit serial) or 2 (14, 15, 24).
    int32_t version = 2;
    uint32_t manufacturerId = 0;
    uint32_t modelNumber = 0;
    char versionLetter = ' ';
    uint32_t versionNumber = 0;
    uint32_t serialNumber = 0;
    std::vector<TEDSTemplateInstance> templates;
};

// Decodes the image into the description (Basic TEDS fields overwritten, decoded templates
// appended) and, with a stream, writes a readable dump. A template the set does not know or
// cannot decode ends the chain; nothing is thrown. 0 for an empty image, else 1.
int printTEDS(const tdl::TemplateSet& templates, const uint8_t* image, std::size_t length, std::ostream* out,
              TEDSDescription& description);
int printTEDS(const tdl::TemplateSet& templates, const std::vector<uint8_t>& image, std::ostream* out,
              TEDSDescription& description);

// The image of exactly length bytes: Basic TEDS, the templates while room remains, then the
// end selector as far as it fits. std::runtime_error "Unsupported TEDS version" for a version
// other than 1 or 2, "Invalid template" for a template the set cannot encode.
std::vector<uint8_t> encodeTEDS(const tdl::TemplateSet& templates, const TEDSDescription& description,
                                std::size_t length);

} // namespace teds
