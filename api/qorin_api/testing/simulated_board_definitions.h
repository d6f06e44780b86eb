#pragma once

#include <string>
#include <vector>

namespace qn_testing {

// The simulated board definition "ID<i>" of a family of the shipped catalogue (its base model in
// eight hex digits), in enclosure 0 at slot i + 2; `more` goes into the entry after its key,
// which carries `featureSet` and `conModel`.
inline std::string catalogueBoardEntry(int i, const std::string& baseModel, const std::string& more = {},
                                       const std::string& featureSet = "00000000",
                                       const std::string& conModel = "FFFFFFFF")
{
    const std::string id = "ID" + std::to_string(i);
    return "<" + id + "><EncNumber>0</EncNumber><SlotNumber>" + std::to_string(i + 2) +
           "</SlotNumber><KEY BaseModel='" + baseModel + "' BaseVersion='10000' ConModel='" + conModel +
           "' ConVersion='00000' FeatureSet='" + featureSet + "'/>" + more + "</" + id + ">";
}

// Simulated board definitions of n boards of a family (by default the 16-channel family).
inline std::string catalogueBoardDefinitions(int n, const std::string& baseModel = "02000005",
                                             const std::string& more = {},
                                             const std::string& featureSet = "00000000")
{
    std::string text = "<SimulatedBoards>";
    for (int i = 0; i < n; ++i)
        text += catalogueBoardEntry(i, baseModel, more, featureSet);
    return text + "</SimulatedBoards>";
}

// A catalogue entry's key: base model, feature set and connector model in eight hex digits.
struct CatalogueKey {
    std::string baseModel;
    std::string featureSet = "00000000";
    std::string conModel = "FFFFFFFF";
};

// One board of each key, in the order given.
inline std::string catalogueBoardDefinitions(const std::vector<CatalogueKey>& keys, const std::string& more = {})
{
    std::string text = "<SimulatedBoards>";
    for (size_t i = 0; i < keys.size(); ++i)
        text += catalogueBoardEntry(static_cast<int>(i), keys[i].baseModel, more, keys[i].featureSet, keys[i].conModel);
    return text + "</SimulatedBoards>";
}

} // namespace qn_testing
