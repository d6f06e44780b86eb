#pragma once

#include <string>

namespace qn_testing {

// Simulated board definitions of n boards of a family of the shipped catalogue (its base model
// in eight hex digits; by default the 16-channel family), in enclosure 0 at slots 2, 3, ...;
// `more` goes into each board's entry after its key, which carries `featureSet`.
inline std::string catalogueBoardDefinitions(int n, const std::string& baseModel = "02000005",
                                             const std::string& more = {},
                                             const std::string& featureSet = "00000000")
{
    std::string text = "<SimulatedBoards>";
    for (int i = 0; i < n; ++i) {
        const std::string id = "ID" + std::to_string(i);
        text += "<" + id + "><EncNumber>0</EncNumber><SlotNumber>" + std::to_string(i + 2) +
                "</SlotNumber><KEY BaseModel='" + baseModel + "' BaseVersion='10000' ConModel='FFFFFFFF' "
                "ConVersion='00000' FeatureSet='" + featureSet + "'/>" + more + "</" + id + ">";
    }
    return text + "</SimulatedBoards>";
}

} // namespace qn_testing
