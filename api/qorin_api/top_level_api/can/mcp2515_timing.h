#pragma once

#include <cstdint>
#include <optional>

namespace can {

// A bit timing of the MCP2515 controller (16 MHz clock): prescaler index k (time quantum
// 2 (k + 1) / 16 MHz) and time quanta per bit n, with the rate it gives and its distance from
// the wanted rate.
struct Mcp2515Timing {
    uint32_t prescalerIndex = 0;
    uint32_t quantaPerBit = 0;
    double error = 0.0;
    double rate = 0.0;
};

// The configuration bytes of one channel.
struct Mcp2515Config {
    uint8_t cnf1 = 0;
    uint8_t cnf2 = 0;
    uint8_t cnf3 = 0;
};

// The best timing for a wanted rate in bit/s; the smallest prescaler wins a tie. Empty below
// the lowest reachable rate (5000 bit/s).
std::optional<Mcp2515Timing> determineBestAchievableBaudRateTimings(uint32_t wantedBaudRate);

// CNF1..CNF3 of a timing: synchronisation jump width 1, phase segments of about 30 % of the
// bit each, the rest propagation.
Mcp2515Config mcp2515Config(const Mcp2515Timing& timing);

} // namespace can
