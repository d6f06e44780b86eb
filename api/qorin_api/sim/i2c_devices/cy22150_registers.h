#pragma once

// The eleven programmable registers of the CY22150 clock generator.

#include <array>
#include <cstdint>
#include <mutex>

namespace qorin_api_sim::cy22150 {

class Registers {
public:
    enum Address : uint8_t {
        OutputEnable = 0x09,    // bit n enables output n (LCLK1 .. CLK6)
        Divider1 = 0x0C,        // bit 7: input is the reference, not the VCO; bits 6-0 DIV1N
        Reserved12 = 0x12,
        Reserved13 = 0x13,
        ChargePumpPbHigh = 0x40, // bits 4-2 charge pump; bits 1-0 bits 9-8 of PB
        PbLow = 0x41,
        PoQ = 0x42,             // bit 7 PO; bits 6-0 Q
        Sources1 = 0x44,        // three-bit source codes of the outputs, packed over 0x44..0x46
        Sources2 = 0x45,
        Sources3 = 0x46,
        Divider2 = 0x47,        // bit 7: input is the reference, not the VCO; bits 6-0 DIV2N
    };

    static constexpr int kCount = 11;
    // In address order.
    static constexpr std::array<Address, kCount> kAddresses = {
        OutputEnable, Divider1, Reserved12, Reserved13, ChargePumpPbHigh, PbLow,
        PoQ,          Sources1, Sources2,   Sources3,   Divider2,
    };

    // Any other address throws std::runtime_error "Attempt to access invalid address %#x".
    uint8_t read(uint8_t address) const;
    void write(uint8_t address, uint8_t value);
    // Values in the order of kAddresses.
    std::array<uint8_t, kCount> values() const;

private:
    static int indexOf(uint8_t address);

    mutable std::mutex mutex_;
    std::array<uint8_t, kCount> values_{};
};

} // namespace qorin_api_sim::cy22150
