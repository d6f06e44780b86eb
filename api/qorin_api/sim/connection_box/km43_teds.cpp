#include "qorin_api/sim/connection_box/km43_teds.h"

#include "qorin_api/sim/teds_sim/one_wire_memories.h"

#include <stdexcept>

namespace qorin_api_sim::uart {

namespace {

constexpr std::size_t kPages = 4;
constexpr std::size_t kPageSize = 32;
constexpr std::size_t kImageBytesPerPage = kPageSize - 1;

} // namespace

std::shared_ptr<ds2431::Device> createKM43TedsChip(uint64_t serialNumber, const std::vector<uint8_t>& image)
{
    if (image.size() < kPages * kImageBytesPerPage)
        throw std::invalid_argument("TEDS image shorter than four pages");
    return sim::createDS2431(image, true, serialNumber);
}

} // namespace qorin_api_sim::uart
