#pragma once

// The 1-Wire memories of simulated sensors and sub-modules, filled the way the TEDS readers
// expect them: a checksum byte in front of each block of content.

#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ow_device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// A chip's default serial: its name text read as a little-endian number ("DS2431" gives a
// serial whose least significant byte is 'D').
constexpr uint64_t defaultOneWireSerial(std::string_view chipName)
{
    uint64_t serial = 0;
    for (std::size_t i = 0; i < chipName.size() && i < 6; ++i)
        serial |= uint64_t {static_cast<uint8_t>(chipName[i])} << (8 * i);
    return serial;
}

// appRegister (at most 8 bytes used) is written and locked when given. With content, memory
// byte 0 makes the sum of the given register bytes and memory bytes 0 to 31 zero modulo 256,
// and bytes 1 to 31 hold the first 31 content bytes (zero-padded).
std::shared_ptr<qorin_api_sim::ds2430a::Device> createDS2430A(const std::vector<uint8_t>& appRegister,
                                                             const std::vector<uint8_t>& content, bool hasSerial,
                                                             uint64_t serial);
// Content goes into four pages of 32 bytes: a checksum byte (two's complement of the sum of the
// page's data) and 31 content bytes each (zero-padded).
std::shared_ptr<qorin_api_sim::ds2431::Device> createDS2431(const std::vector<uint8_t>& content, bool hasSerial,
                                                            uint64_t serial);

// From a chip text such as "DS2431(1A2B)": the chip by the beginning of the text
// (case ignored: DS2430, DS2431, DS2433, DS2406), the serial as hex digits in parentheses
// (the default serial when there are none or they are no hex). DS2433 and DS2406 ignore
// the content. Empty for an empty or unknown chip text.
std::shared_ptr<IfOWDevice> createOneWireDevice(const std::string& spec, const std::vector<uint8_t>& content = {});

} // namespace sim
