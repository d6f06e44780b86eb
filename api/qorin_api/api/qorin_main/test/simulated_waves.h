#pragma once

// The waves the simulator puts on the analog inputs of a board that no parameter has changed,
// worked out on their own: the channel number chooses the wave (of every eight channels, the
// first two a sine, then a triangle, a sawtooth and an impulse train, two channels each) and
// its frequency, at 0.8 of the full scale of the sample width. Inputs set to "Short" carry a
// constant 0 instead.

#include <cmath>
#include <cstdint>

namespace driver_test {

// The raw sample of an analog input at scan `index` of an acquisition at `rate` scans a second,
// in the low `bits` bits as the board delivers it.
inline uint32_t simulatedWave(uint32_t channel, uint32_t rate, uint64_t index, uint32_t bits = 24)
{
    const double fullScale = bits == 16 ? 32767.0 : bits == 24 ? 8388607.0 : 2147483647.0;
    constexpr double scaling = 0.8;
    const auto i = static_cast<double>(index);
    // The three slow waves: 0.1, 0.2 or 0.5 Hz by the channel number modulo 3.
    constexpr double slowFrequencies[] = {0.1, 0.2, 0.5};
    const double slow = slowFrequencies[channel % 3];
    const double period = 1.0 / rate;
    int64_t value = 0;
    switch (channel % 8 / 2) {
    case 0: {
        // Whole hertz: the rate over 20 (odd channels) or 100 (even) times the channel number + 1.
        const double frequency = rate / ((channel + 1) * (channel % 2 == 1 ? 20 : 100));
        const double step = 6.283185307179586 / (rate / frequency);
        value = static_cast<int32_t>(fullScale * std::sin(i * step) * scaling);
        break;
    }
    case 1: {
        const double t = i * period;
        const double wavePeriod = 1.0 / slow;
        value = std::lround((std::abs(std::fmod(t, wavePeriod) - 0.5 * wavePeriod) - 0.25 * wavePeriod) * 4.0 *
                            fullScale * slow * scaling);
        break;
    }
    case 2: {
        const double x = i * period * slow;
        value = std::lround(2.0 * fullScale * (x - std::floor(x + 0.5)) * scaling);
        break;
    }
    default: {
        // The faster trains are lower: full, half and quarter scale.
        const double height = static_cast<int32_t>(fullScale) / (1 << (channel % 3));
        const auto samplesPerImpulse = static_cast<uint64_t>(std::lround(rate / slow));
        value = std::lround((index % samplesPerImpulse == 0 ? height : 0.0) * scaling);
        break;
    }
    }
    const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
    return static_cast<uint32_t>(value) & mask;
}

} // namespace driver_test
