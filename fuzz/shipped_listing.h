#pragma once

#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <memory>
#include <string>

namespace fuzz {

// A document cache over the listings that ship (data/listing) for one input; the board listing
// in it is read once for the process, unless another harness put one of its own in its place.
class ShippedListing {
public:
    ShippedListing()
    {
        locations_->libraryPath = QN_LISTING_DIR "/libhxcor_api_x64.so";
        locations_->tempDir = "/nonexistent";
        if (DocumentCache::setSharedListingPath("").rfind(QN_LISTING_DIR, 0) != 0)
            DocumentCache::discardSharedBoardListing();
        DocumentCache::CreateInstance();
    }
    ~ShippedListing() { DocumentCache::DestroyInstance(); }
    ShippedListing(const ShippedListing&) = delete;
    ShippedListing& operator=(const ShippedListing&) = delete;

private:
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_ = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped_ {locations_};
};

} // namespace fuzz
