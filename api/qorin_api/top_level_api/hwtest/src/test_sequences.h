#pragma once

// What the I2C and CAN test sequences share: reading a sequence element, running its steps
// and the sequence result from the step results.

#include "qorin_api/log/logging_to_uni.h"

#include "xml_wrapper/xpugi.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace hwtest {

// The element's "TestStep" children, each read by `readStep`; an element without them is its
// own only step and its text names the sequence.
template <class Scope, class ReadStep>
void readSequence(Scope& qorinTraceScope, const pugi::xml_node& node, std::string& name, const char* missingName,
                  ReadStep readStep)
{
    const auto steps = node.children("TestStep");
    if (steps.begin() == steps.end()) {
        name = xpugi::getNodeText(node);
        readStep(node);
        return;
    }
    if (const pugi::xml_attribute attribute = node.attribute("Name"))
        name = attribute.value();
    else
        QORIN_LOG_ERROR("{}", missingName);
    for (const pugi::xml_node& step : steps)
        readStep(step);
}

// After a step that does not answer 0 the rest stay not run.
template <class Scope, class Step>
void runSteps(Scope& qorinTraceScope, std::vector<Step>& steps, int board)
{
    for (Step& step : steps) {
        step.execute(board);
        if (step.result != 0) {
            QORIN_LOG_ERROR("Stop test sequence since this step has failed");
            return;
        }
    }
}

// An error wins (the largest code), else the lowest result (a warning, or 0); false without
// steps, the sequence's result then stays.
template <class Scope, class Step>
bool combineSteps(Scope& qorinTraceScope, const std::vector<Step>& steps, int& result)
{
    if (steps.empty()) {
        QORIN_LOG_WARNING("No test steps");
        return false;
    }
    const auto [lowest, highest] = std::minmax_element(
        steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.result < b.result; });
    result = highest->result > 0 ? highest->result : lowest->result;
    return true;
}

} // namespace hwtest
