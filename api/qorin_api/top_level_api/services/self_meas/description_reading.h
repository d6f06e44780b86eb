#pragma once

// What the readers of the analog check descriptions share: the header every description must
// carry, the checkpoint texts, and the reading of a description as one transaction (a rejected
// description leaves the list as it was).

#include "qorin_api/top_level_api/services/self_meas/self_meas_test.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace self_meas_reading {

// 0 when the element is named exactly `name` and carries "Target" "AI" and a "Version" equal to
// version (both trimmed; "Target" case-sensitive); 2 otherwise.
int checkHeader(const pugi::xml_node& description, const char* name, int32_t version);
// The checkpoint text of a range checkpoint ("Range" and "Unit", kept only when ranges is empty
// or holds the range) or of an excitation checkpoint ("Excitation" and "Unit"); empty otherwise.
std::string checkpointText(const pugi::xml_node& checkpoint, const std::vector<Scalar>& ranges);
// "Range" and "Unit" of a checkpoint joined ("10" "V" is "10V"); empty when either is missing,
// when the text is no range, or when ranges is not empty and holds no range equal to it.
std::string rangeCheckpointText(const pugi::xml_node& checkpoint, const std::vector<Scalar>& ranges);
// Appends every "Setting" node; 2 at the first that does not read.
int readSettings(const pugi::xpath_node_set& settings, HWChecksAITestSetupRuleList& into);

// One record per element child of the checkpoint at the checkpoint text given (none: the record
// gets its checkpoint later); a record whose checkpoint or test does not read is left out.
template <class T>
void readCheckpointSteps(std::vector<T>& tests, int32_t boardNo, int32_t channel, int32_t version,
                         const pugi::xml_node& checkpoint, const std::string& text)
{
    for (pugi::xml_node element = checkpoint.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element)
            continue;
        T test(version, boardNo, channel);
        if ((text.empty() || test.setCheckpoint(text) == 0) && test.readTest(element) == 0)
            tests.push_back(test);
    }
}

// The records of each checkpoint that yields a text. Always 0.
template <class T>
int readCheckpointTests(std::vector<T>& tests, int32_t boardNo, int32_t channel, int32_t version,
                        const pugi::xpath_node_set& checkpoints, const std::vector<Scalar>& ranges)
{
    for (const pugi::xpath_node& node : checkpoints) {
        const std::string text = checkpointText(node.node(), ranges);
        if (!text.empty())
            readCheckpointSteps(tests, boardNo, channel, version, node.node(), text);
    }
    return 0;
}

// version 2 only (else 1, nothing read); 2 restores the list.
template <class List>
int readDescription(List& list, int32_t boardNo, int32_t channel, const pugi::xml_node& description,
                    int32_t version, const std::vector<Scalar>& ranges)
{
    if (version != 2)
        return 1;
    const List backup(list);
    int result = list.checkHeader(description, version);
    if (result == 0)
        result = list.readBoardSettings(boardNo, channel, description.select_nodes("Setting"));
    if (result == 0)
        result = list.readCheckpoints(boardNo, channel, version, description.select_nodes("Checkpoint"), ranges);
    if (result != 0)
        list = backup;
    return result;
}

} // namespace self_meas_reading
