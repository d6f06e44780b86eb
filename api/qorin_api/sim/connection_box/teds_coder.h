#pragma once

// What the simulated peripherals need of the TEDS subsystem: decoding a TEDS image into its
// description (printTEDS without an output stream) and encoding a description into an image
// of a given size (encodeTEDS), with the template parser behind them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace teds {

// Stand-in: the TEDS subsystem's description (Basic TEDS and templates) replaces it.
struct TEDSDescription {
    std::vector<uint8_t> image;
};

class IfTEDSCoder {
public:
    virtual ~IfTEDSCoder() = default;

    virtual void printTEDS(const std::vector<uint8_t>& image, TEDSDescription& description) const = 0;
    virtual std::vector<uint8_t> encodeTEDS(const TEDSDescription& description, std::size_t imageSize) const = 0;

protected:
    IfTEDSCoder() = default;
    IfTEDSCoder(const IfTEDSCoder&) = delete;
    IfTEDSCoder& operator=(const IfTEDSCoder&) = delete;
};

} // namespace teds
