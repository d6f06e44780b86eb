#pragma once

#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"

#include <map>
#include <string>
#include <utility>

namespace qn_testing {

// Stands in for GetAIChannelPropMemberText of the AI mode engine's struct reflection (the real
// member registry replaces it): answers the value scripted for a record and member name, None
// for anything else. Installs itself while it exists.
class FakeAIChannelPropMembers : public prop_util::IfAIChannelPropMembers {
public:
    FakeAIChannelPropMembers() : previous_(prop_util::setAIChannelPropMembers(this)) {}
    ~FakeAIChannelPropMembers() override { prop_util::setAIChannelPropMembers(previous_); }
    FakeAIChannelPropMembers(const FakeAIChannelPropMembers&) = delete;
    FakeAIChannelPropMembers& operator=(const FakeAIChannelPropMembers&) = delete;

    void set(const tagBOARD_AI_CHANNEL_PROP* record, const std::string& member, ValueVariant value)
    {
        values_[{record, member}] = std::move(value);
    }

    ValueVariant memberText(const tagBOARD_AI_CHANNEL_PROP* record, const std::string& memberName) override
    {
        const auto found = values_.find({record, memberName});
        return found == values_.end() ? ValueVariant() : found->second;
    }

private:
    prop_util::IfAIChannelPropMembers* previous_;
    std::map<std::pair<const tagBOARD_AI_CHANNEL_PROP*, std::string>, ValueVariant> values_;
};

} // namespace qn_testing
