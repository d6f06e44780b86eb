#pragma once

// Stand-in for the coder of the TEDS module (top_level_api/teds/) until it lands: decoding
// keeps the image, encoding pads it with zeros to the size asked for (what decoding and
// re-encoding a Basic TEDS with its templates yields) and records the description it was
// given, so that a test can check descriptions built from fields.

#include "qorin_api/sim/connection_box/teds_coder.h"

#include <mutex>
#include <stdexcept>

namespace qn_testing {

class FakeTEDSCoder final : public teds::IfTEDSCoder {
public:
    void printTEDS(const std::vector<uint8_t>& image, teds::TEDSDescription& description) const override
    {
        description.image = image;
    }
    std::vector<uint8_t> encodeTEDS(const teds::TEDSDescription& description, std::size_t imageSize) const override
    {
        if (description.image.size() > imageSize)
            throw std::length_error("TEDS image larger than its memory");
        {
            std::lock_guard lock(mutex_);
            encoded_.push_back(description);
        }
        std::vector<uint8_t> image = description.image;
        image.resize(imageSize, 0);
        return image;
    }

    // Every description encoded so far, oldest first.
    std::vector<teds::TEDSDescription> encodedDescriptions() const
    {
        std::lock_guard lock(mutex_);
        return encoded_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::vector<teds::TEDSDescription> encoded_;
};

} // namespace qn_testing
