#pragma once

#include <cstdint>
#include <string>

namespace acq_sim {

// The four sample-generation policies of the acquisition simulator, set and read by key
// and value name.
class AcqPolicies {
public:
    enum Policy : int { SampleFree = 0, OverflowError = 1, GenerationBuffer = 2, GenerationMethod = 3 };
    // The value numbers of each policy.
    enum SampleFreeValue : uint32_t { FreeSamplesAuto = 0, FreeSamplesManually = 1 };
    enum OverflowErrorValue : uint32_t { OverflowErrorCheck = 0, OverflowErrorIgnore = 1 };
    enum GenerationBufferValue : uint32_t { GenerateUntilBufferEnd = 0, GenerateWithTurnAround = 1 };
    enum GenerationMethodValue : uint32_t { SampleGenAuto = 0, SampleGenPreinit = 1, SampleGenDuringAcq = 2 };

    // The key equals a policy key, ignoring case.
    bool isPolicyKey(const std::string& key) const;
    // Stores the value's number when it is one of the key's value names exactly (case
    // counts); any other value, or key, changes nothing.
    void setPolicy(const std::string& key, const std::string& value);
    // The value name of the stored number; empty for a key that is no policy key.
    std::string getPolicy(const std::string& key) const;

    uint32_t value(Policy policy) const { return values_[policy]; }

private:
    uint32_t values_[4] = {0, 0, 0, 0};
};

} // namespace acq_sim
