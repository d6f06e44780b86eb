#include "qorin_api/sim/connection_box/km43_teds.h"

#include <stdexcept>

namespace qorin_api_sim::uart {

namespace {

constexpr std::size_t kPages = 4;
constexpr std::size_t kPageSize = 32;
constexpr std::size_t kImageBytesPerPage = kPageSize - 1;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    throw std::invalid_argument("Invalid hexadecimal character");
}

} // namespace

std::vector<uint8_t> bytesOfHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        throw std::invalid_argument("Odd number of hexadecimal characters");
    std::vector<uint8_t> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(hexDigit(hex[i]) << 4 | hexDigit(hex[i + 1])));
    return bytes;
}

std::shared_ptr<ds2431::Device> createKM43TedsChip(uint64_t serialNumber, const std::vector<uint8_t>& image)
{
    if (image.size() < kPages * kImageBytesPerPage)
        throw std::invalid_argument("TEDS image shorter than four pages");
    auto chip = std::make_shared<ds2431::Device>(serialNumber);
    for (std::size_t k = 0; k < kPages; ++k) {
        std::array<uint8_t, kPageSize> page{};
        uint8_t sum = 0;
        for (std::size_t i = 0; i < kImageBytesPerPage; ++i) {
            page[1 + i] = image[kImageBytesPerPage * k + i];
            sum = static_cast<uint8_t>(sum + page[1 + i]);
        }
        page[0] = static_cast<uint8_t>(-sum);
        chip->writeMemory(page.data(), page.size(), kPageSize * k);
    }
    return chip;
}

} // namespace qorin_api_sim::uart
