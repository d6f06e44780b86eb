#pragma once

#include "qorin_api/top_level_api/src/param_struct_setter.h"

#include <map>
#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the parameter API core's text setter (the real InternalSetParamStruct_str
// replaces it): records each call and answers a scripted result per item (0 otherwise).
// Installs itself while it exists.
class FakeParamStructSetter : public IfParamStructSetter {
public:
    struct Call {
        std::string target;
        std::string item;
        std::string value;
        bool operator==(const Call&) const = default;
    };

    FakeParamStructSetter() : previous_(setParamStructSetter(this)) {}
    ~FakeParamStructSetter() override { setParamStructSetter(previous_); }
    FakeParamStructSetter(const FakeParamStructSetter&) = delete;
    FakeParamStructSetter& operator=(const FakeParamStructSetter&) = delete;

    void setResult(const std::string& item, int32_t result) { results_[item] = result; }
    const std::vector<Call>& calls() const { return calls_; }

    int32_t setParamStruct(const std::string& target, const std::string& item, const std::string& value) override
    {
        calls_.push_back({target, item, value});
        const auto found = results_.find(item);
        return found == results_.end() ? 0 : found->second;
    }

private:
    IfParamStructSetter* previous_;
    std::map<std::string, int32_t> results_;
    std::vector<Call> calls_;
};

} // namespace qn_testing
