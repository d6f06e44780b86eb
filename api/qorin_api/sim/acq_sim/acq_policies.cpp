/*
 * Translates policy keys and value names to small numbers and back through one constant table. A
 * key is first resolved to its row, which also indexes the stored numbers; the column of a value
 * name is the number stored. Setting and reading share this lookup, so both accept the same keys.
 */
#include "qorin_api/sim/acq_sim/acq_policies.h"

#include <array>
#include <locale>
#include <optional>
#include <string_view>

namespace acq_sim {

namespace {
struct PolicyNames {
    std::string_view key;
    std::array<std::string_view, 3> values; // empty past the last value
};

// Rows must stay in the order of the Policy enum and names in the order of the value enums,
// because value() reads the same array by enum.
constexpr std::array<PolicyNames, 4> policyNames = {{
    {"SET_SAMPLE_FREE_POLICY", {"FREE_SAMPLES_AUTO", "FREE_SAMPLES_MANUALLY", ""}},
    {"SET_OVERFLOW_ERROR_POLICY", {"OVERFLOW_ERROR_CHECK", "OVERFLOW_ERROR_IGNORE", ""}},
    {"SET_SAMPLE_GENERATION_BUFFER_POLICY", {"GENERATE_UNTIL_BUFFER_END", "GENERATE_WITH_TURN_AROUND", ""}},
    {"SET_SAMPLE_GENERATION_METHOD", {"SAMPLE_GEN_AUTO", "SAMPLE_GEN_PREINIT", "SAMPLE_GEN_DURING_ACQ"}},
}};

bool equalsIgnoringCase(std::string_view text, std::string_view key)
{
    // Equal lengths keep key[i] in range below and rule out a mere prefix as a match.
    if (text.size() != key.size())
        return false;
    const std::locale locale;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::toupper(text[i], locale) != std::toupper(key[i], locale))
            return false;
    }
    return true;
}

std::optional<size_t> policyOf(const std::string& key)
{
    for (size_t i = 0; i < policyNames.size(); ++i) {
        if (equalsIgnoringCase(key, policyNames[i].key))
            return i;
    }
    return std::nullopt;
}
} // namespace

bool AcqPolicies::isPolicyKey(const std::string& key) const
{
    return policyOf(key).has_value();
}

void AcqPolicies::setPolicy(const std::string& key, const std::string& value)
{
    const auto policy = policyOf(key);
    if (!policy)
        return;
    const auto& names = policyNames[*policy].values;
    for (size_t number = 0; number < names.size(); ++number) {
        // Two-value policies have an empty third name; without the first test an empty value would
        // match it and store 2. "SAMPLE_GEN_PREINIT" stores 1.
        if (!names[number].empty() && names[number] == value)
            values_[*policy] = static_cast<uint32_t>(number);
    }
}

std::string AcqPolicies::getPolicy(const std::string& key) const
{
    const auto policy = policyOf(key);
    if (!policy || values_[*policy] >= policyNames[*policy].values.size())
        return {};
    return std::string(policyNames[*policy].values[values_[*policy]]);
}

} // namespace acq_sim
