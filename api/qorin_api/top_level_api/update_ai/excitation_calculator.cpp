/*
 * Computes an excitation DAC word from the calibration data in the board's base EEPROM document.
 * findMethod chooses the method element for the request, and getCalValWindow reduces its list of
 * values to two points. The method's tag and the IDs of those points then lead to the measured DAC
 * words in the channel's own table. calculateDac lays a line through the two points and reads the
 * word off it. Values and words are joined only by tag and ID number, so both parts of the
 * document must agree on them.
 */
#include "qorin_api/top_level_api/update_ai/excitation_calculator.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <boost/lexical_cast.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace paramupdateai {
namespace excitation_detail {

// A method with this tag counts as having no calibration. A tag text of "-1" also ends up here,
// because strtoul wraps it and the cast keeps the low 32 bits.
constexpr uint32_t kNoTag = 0xFFFFFFFF;

// A counting calibration point: an element "ID<n>" whose text is a whole float.
std::optional<CalWindowEntry> windowEntry(const pugi::xml_node& child)
{
    if (child.type() != pugi::node_element)
        return std::nullopt;
    const std::string text = xpugi::getNodeText(child);
    float value = 0.0F;
    // The whole text must convert: "5.0" counts, while "5.0 V" is logged and the point is left out
    // of the list.
    if (!boost::conversion::try_lexical_convert(text, value)) {
        QORIN_LOG_DEBUG("boost::bad_lexical_cast: <float> std::string sval = '{}',", text);
        return std::nullopt;
    }
    int id = 0;
    if (std::sscanf(child.name(), "ID%d", &id) != 1)
        return std::nullopt;
    return CalWindowEntry {id, value};
}

// A "Min"/"Max" text as a whole double.
bool wholeDouble(const pugi::xml_attribute& attribute, double* value)
{
    return boost::conversion::try_lexical_convert(xpugi::getAttributeText(attribute), *value);
}

// The first method element whose unit, range and tag fit: 0, or ERR_INTERNAL_ERROR (a "Min" or
// "Max" that is not a number included).
int findMethod(const pugi::xml_node& root, const ExcitationCalculator& calculator, float target, pugi::xml_node* found)
{
    // Methods are tried in document order and the first fit wins, so the order of overlapping
    // ranges in the document matters.
    for (const pugi::xml_node calMethod : root.children("CalMethod")) {
        for (const pugi::xml_node method : calMethod.children(calculator.method().c_str())) {
            if (xpugi::getAttributeText(method.attribute("Unit")) != unitName(calculator.unit()))
                continue;
            const pugi::xml_attribute min = method.attribute("Min");
            const pugi::xml_attribute max = method.attribute("Max");
            // The range applies only when both limits are present; a method with one limit or none
            // accepts every target.
            if (min && max) {
                double low = 0.0;
                double high = 0.0;
                if (!wholeDouble(min, &low) || !wholeDouble(max, &high)) {
                    QORIN_LOG_ERROR("Excitation calibration range {}..{} is not numeric", min.value(), max.value());
                    return ERR_INTERNAL_ERROR;
                }
                // The lower limit is excluded and the upper included, so with ranges 0 to 5 and 5
                // to 10 a target of 5 fits only the first. Written as a negation so that a NaN
                // target fits no range.
                if (!(low < target && static_cast<double>(target) <= high))
                    continue;
            }
            if (!method.attribute("Tag"))
                continue;
            *found = method;
            return 0;
        }
    }
    return ERR_INTERNAL_ERROR;
}

// "BaseCal/AI<ch>/<table>" whose "Tag" text is the tag in decimal.
pugi::xml_node boardCalibration(const pugi::xml_node& root, int channel, const std::string& table, uint32_t tag)
{
    const std::string ai = fmt::format("AI{}", channel);
    // Tags are compared as text here, in plain decimal. A method tag of "07" is read as 7 and so
    // needs a table whose tag is written "7".
    const std::string wanted = std::to_string(tag);
    for (const pugi::xml_node baseCal : root.children("BaseCal"))
        for (const pugi::xml_node aiNode : baseCal.children(ai.c_str()))
            for (const pugi::xml_node entry : aiNode.children(table.c_str()))
                if (const pugi::xml_attribute t = entry.attribute("Tag"); t && wanted == t.value())
                    return entry;
    return {};
}

// The DAC word of a point; false for a text that is not a number.
bool dacWord(const pugi::xml_node& node, uint32_t* word)
{
    double value = 0.0;
    // The conversion accepts texts such as "inf" and "nan", hence the separate finite test. The
    // fraction is dropped, so "12.9" gives 12, and a negative number wraps through int64_t, so
    // "-1" gives 4294967295.
    if (!boost::conversion::try_lexical_convert(xpugi::getNodeText(node), value) || !std::isfinite(value))
        return false;
    *word = static_cast<uint32_t>(static_cast<int64_t>(std::clamp(std::trunc(value), -4294967295.0, 4294967295.0)));
    return true;
}

void logResult(int result)
{
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
}

} // namespace excitation_detail

using namespace excitation_detail;

// With values 10, 5, 2, 1 a target of 4 gives {5, 2}, and a target of 5 also gives {5, 2}, since
// an equal value counts as the upper neighbour. A target of 0.5 gives {2, 1} and a target of 12
// gives {1, 10}; in both of these the caller's line extends beyond the points.
int getCalValWindow(std::vector<CalWindowEntry>& window, pugi::xml_node table, float target)
{
    window.clear();
    std::optional<CalWindowEntry> previous;
    for (const pugi::xml_node child : table.children()) {
        const std::optional<CalWindowEntry> entry = windowEntry(child);
        if (!entry)
            continue;
        // Remembers the latest value not below the target. The scan stops at the first lower one,
        // so it finds the true neighbours only in a list that falls.
        if (entry->value >= target) {
            previous = entry;
            continue;
        }
        if (previous)
            window.push_back(*previous);
        window.push_back(*entry);
        break;
    }
    if (window.size() == 2)
        return 0;
    // Reached when the target lies outside the list. Filling from the end and inserting at the
    // front keeps the last two values in document order.
    for (pugi::xml_node child = table.last_child(); child && window.size() < 2; child = child.previous_sibling())
        if (const std::optional<CalWindowEntry> entry = windowEntry(child))
            window.insert(window.begin(), *entry);
    return window.size() == 2 ? 0 : static_cast<int>(ERR_INTERNAL_ERROR);
}

int getExcitationCalData(const ExcitationCalculator& calculator, int boardno, int channelno, const Scalar* excvu,
                         ExcVals* first, ExcVals* second, uint32_t* tag)
{
    const QorinBoard& board = *QorinBoardMgr::instance()->getBoard(boardno);
    // Checked before converting, so a voltage given to a current calculator is refused, not
    // converted.
    if (!excvu->hasKind(calculator.unit()))
        return ERR_INTERNAL_ERROR;
    const float target = excvu->convertTo(calculator.unit()).value;
    const auto document = board.getBaseEepromXml();
    // Without a document the root is an empty node, in which findMethod finds nothing, so this
    // case ends as ERR_INTERNAL_ERROR without a test of its own.
    const pugi::xml_node root = document != nullptr ? document->document_element() : pugi::xml_node();
    pugi::xml_node method;
    if (const int found = findMethod(root, calculator, target, &method); found != 0)
        return found;
    const auto tagValue =
        static_cast<uint32_t>(std::strtoul(xpugi::getAttributeText(method.attribute("Tag")).c_str(), nullptr, 10));
    std::vector<CalWindowEntry> window;
    if (getCalValWindow(window, method, target) != 0)
        return ERR_INTERNAL_ERROR;
    first->value = {window[0].value, calculator.unit()};
    second->value = {window[1].value, calculator.unit()};
    // A refused tag leaves the caller's *tag alone, but a word found missing further down returns
    // an error with *tag already set.
    if (tagValue == kNoTag)
        return ERR_INTERNAL_ERROR;
    *tag = tagValue;
    const pugi::xml_node calibration = boardCalibration(root, channelno, calculator.table(), tagValue);
    const pugi::xml_node firstWord = calibration.child(fmt::format("ID{}", window[0].id).c_str());
    const pugi::xml_node secondWord = calibration.child(fmt::format("ID{}", window[1].id).c_str());
    if (!firstWord || !secondWord)
        return ERR_INTERNAL_ERROR;
    if (!dacWord(firstWord, &first->dac) || !dacWord(secondWord, &second->dac)) {
        QORIN_LOG_ERROR("Excitation calibration word of {} is not numeric", calculator.table());
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

// With points 10 V at word 40000 and 5 V at word 20000, the slope is -20000 / -5 = 4000, and a
// request of 7.5 V gives 20000 - 5 * 4000 + 7.5 * 4000 = 30000.
int ExcitationCalculator::calculateDac(int boardno, int channelno, const Scalar* excvu, ExcVals* dac,
                                       uint32_t* tag) const
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {}, Scalar excvu = {{...}}, ExcVals dac = 0x{},,", boardno,
                      channelno, static_cast<const void*>(dac));
    ExcVals first;
    ExcVals second;
    const int found = getExcitationCalData(*this, boardno, channelno, excvu, &first, &second, tag);
    logResult(found);
    if (found > 0)
        return found;
    // Converted only after the look-up has succeeded, because that is where the kind of the unit
    // is checked.
    const float x = excvu->convertTo(unit_).value;
    const float span = second.value.value - first.value.value;
    if (span == 0.0F) {
        // Two points at one value give no line.
        logResult(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // The words are unsigned, so 20000 - 40000 wraps; the cast to int32_t brings back -20000 and
    // with it the sign of the slope.
    const double slope =
        static_cast<double>(static_cast<int32_t>(second.dac - first.dac)) / static_cast<double>(span);
    const double word = static_cast<double>(second.dac) - static_cast<double>(second.value.value) * slope +
                        static_cast<double>(x) * slope;
    // NaN has to become 0 before the clamp, which would let it through to an undefined cast to an
    // integer.
    const double truncated = std::isnan(word) ? 0.0 : std::trunc(word);
    const double clamped = std::clamp(truncated, 0.0, static_cast<double>(kExcitationDacMax));
    // Compared with the truncated word, so a lost fraction alone gives no warning: 30000.9 becomes
    // 30000 silently, while 70000 is cut to 65535 and logged.
    if (clamped != truncated || std::isnan(word))
        QORIN_LOG_WARNING("Excitation DAC word {} cut to {}", word, clamped);
    dac->dac = static_cast<uint32_t>(clamped);
    dac->value = *excvu;
    return found;
}

} // namespace paramupdateai
