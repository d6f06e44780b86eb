#pragma once

// Recognises the TEDS of the maker's sensor adapters and fills the adapter data from it.

#include "qorin_api/top_level_api/channels/teds_hw/snx_data.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace teds {
struct TEDSDescription;
}

class SNXDecoder {
public:
    virtual ~SNXDecoder() = default;

    // True for an adapter's TEDS image; the adapter is reset first and holds the result.
    // std::runtime_error "Singleton not instantiated" without the template parser manager.
    bool decode(const std::shared_ptr<IfSNXData>& adapter, const std::vector<uint8_t>& image) const;
    // The adapter type of the maker's Basic TEDS; false (type 0) for another maker or model.
    bool identifyAdapter(const std::shared_ptr<IfSNXData>& adapter, const teds::TEDSDescription& description) const;
    // By model and version number: 0 for no adapter, 1 for an adapter outside the table.
    int adapterTypeFromModel(const teds::TEDSDescription& description) const;
};
