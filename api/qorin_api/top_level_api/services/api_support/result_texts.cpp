#include "qorin_api/top_level_api/services/api_support/result_texts.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_identity.h"
#include "xml_wrapper/xpugi.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace result_texts_detail {

// The vocabulary, in the order the counts are kept.
enum ResultText : size_t { OverLimit, Undone, False, True, Success, Failure, SetupError, HardwareError, NotApplicable,
                           UnknownText, Count };

constexpr std::array<std::string_view, Count> kTexts = {"OverLimit", "Undone", "False", "True", "eTR_Success",
                                                        "eTR_Failure", "SetupError", "HardwareError", "NA",
                                                        "UnknownText"};

size_t textIndex(const std::string& text)
{
    return static_cast<size_t>(std::find(kTexts.begin(), kTexts.end(), text) - kTexts.begin());
}

// The worst result counted, by precedence.
const char* worst(const std::array<size_t, Count>& counts)
{
    if (counts[UnknownText] != 0)
        return "False";
    if (counts[SetupError] != 0)
        return "SetupError";
    if (counts[HardwareError] != 0)
        return "HardwareError";
    if (counts[OverLimit] != 0)
        return "OverLimit";
    if (counts[False] != 0)
        return "False";
    if (counts[Undone] != 0)
        return "Undone";
    if (counts[Failure] != 0)
        return "False";
    return "True";
}

} // namespace result_texts_detail

void SetResultDateTime(pugi::xml_node node)
{
    std::string date;
    std::string time;
    GetLocalTimeDateStrings(date, time);
    xpugi::setNodeText(node.append_child("Date"), date);
    xpugi::setNodeText(node.append_child("Time"), time);
}

pugi::xml_node appendBoardElement(pugi::xml_node parent, const QorinBoard& board, int boardNo)
{
    pugi::xml_node element = parent.append_child(("BoardId" + std::to_string(boardNo)).c_str());
    xpugi::setAttribute(element, "BrdName", board.getDisplayName());
    xpugi::setAttribute(element, "Slot", board.getSlotNoText());
    xpugi::setAttribute(element, "SerialNumber", board.getBaseSerialNumber());
    return element;
}

std::string getOverallResult(const std::vector<std::string>& results, int Len)
{
    using namespace result_texts_detail;
    QORIN_TRACE_SCOPE(4, " int Len = {},", Len);
    const size_t count = std::min(static_cast<size_t>(std::max(Len, 0)), results.size());
    std::array<size_t, Count> counts {};
    for (size_t i = 0; i < count; ++i) {
        size_t index = textIndex(results[i]);
        if (index == Count) {
            QORIN_LOG_DEBUG("Unknown Result:  std::string results[i] = '{}',", results[i]);
            index = UnknownText;
        }
        ++counts[index];
    }
    if (counts[NotApplicable] == count)
        return "NA";
    return worst(counts);
}
