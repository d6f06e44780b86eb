#pragma once

#include <string>

namespace qn_testing {

// Simulated board definitions of n boards of the shipped catalogue's 16-channel family, in
// enclosure 0 at slots 2, 3, ...
inline std::string catalogueBoardDefinitions(int n)
{
    std::string text = "<SimulatedBoards>";
    for (int i = 0; i < n; ++i) {
        const std::string id = "ID" + std::to_string(i);
        text += "<" + id + "><EncNumber>0</EncNumber><SlotNumber>" + std::to_string(i + 2) +
                "</SlotNumber><KEY BaseModel='02000005' BaseVersion='10000' ConModel='FFFFFFFF' "
                "ConVersion='00000' FeatureSet='00000000'/></" + id + ">";
    }
    return text + "</SimulatedBoards>";
}

// The simulated board definitions of one board of the catalogue's model (eight hex digits) in
// enclosure 0 at slot 2; `more` goes into its entry after the key.
inline std::string oneBoardDefinition(const std::string& baseModel, const std::string& more = {})
{
    return "<SimulatedBoards><ID0><EncNumber>0</EncNumber><SlotNumber>2</SlotNumber><KEY BaseModel='" + baseModel +
           "' BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' FeatureSet='00000000'/>" + more +
           "</ID0></SimulatedBoards>";
}

} // namespace qn_testing
