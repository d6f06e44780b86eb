#pragma once

#include "qorin_api/model/scandescriptor/scan_entry.h"

#include <cstdint>
#include <string>

namespace acq_sim {

// Frequency, amplitude and scaling factor of a wave generator, with their text keys
// "SIGNAL_FREQUENCY", "SIGNAL_AMPLITUDE" and "SCALING_FACTOR". Amplitude and write mask
// start from the first entry's data size, the scaling factor at 0.8.
struct AnalogWave {
    explicit AnalogWave(const acq_common::ScanEntry& firstEntry, double frequency);

    static bool hasKey(const std::string& key);
    static bool isFrequencyKey(const std::string& key);
    // The value of one of the three keys as text; empty for another key.
    std::string get(const std::string& key) const;
    // Parses and stores the amplitude (truncated to 32 bits) or the scaling factor; false for
    // another key. A value that does not parse throws boost::bad_lexical_cast.
    bool setAmplitudeOrScaling(const std::string& key, const std::string& value);

    uint64_t mask;
    int32_t amplitude;
    double frequency;
    double scaling = 0.8;
};

} // namespace acq_sim
