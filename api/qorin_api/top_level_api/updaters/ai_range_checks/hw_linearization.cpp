/*
 * Turns a channel's linearisation into 128 signed 32-bit codes and loads them into one of the
 * board's interpolation tables. writeChannelTable asks the updater for the table index and then,
 * by the record's LinearisationTable, clears the table's enable bit, takes the points of a ready
 * table, or computes them from the RTD entries of the property document. Both loading paths order
 * their words with stepOfWord and end in WriteInterpolPointsToHW, which writes the enable bit
 * last. The two loading functions report a negative result of that write as 0, so only positive
 * results count as errors there.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/hw_linearization.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/lin_tables.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/range_checks.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace hw_linearization_detail {

constexpr uint32_t kBar = 1;
constexpr double kFullScale = 2147483392.0; // 0x7FFFFF00
constexpr uint32_t kModeRtdTemperature = 3;
constexpr size_t kWords = 128;
constexpr int kTables = 8;

bool isTable(int index)
{
    return index >= 0 && index < kTables;
}

// Word k holds input step k + 64 for k < 64, else k - 64.
constexpr size_t stepOfWord(size_t k)
{
    // Word 0 takes step 64, word 63 step 127, word 64 step 0 and word 127 step 63. Swapping the
    // halves twice restores the order, so the same function serves both directions.
    return k < kWords / 2 ? k + kWords / 2 : k - kWords / 2;
}

std::optional<double> number(pugi::xml_node node, const char* name)
{
    try {
        // textToDouble throws on text that is not a number as a whole; a missing attribute reads
        // as empty text and ends the same way.
        return textToDouble(node.attribute(name).value());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The code of v in a range of half-span h ending at rangeMax, truncated; out of the 32-bit
// range it saturates (NaN gives the lowest code).
int32_t saturatedCode(double v, double h, double rangeMax)
{
    // v + h - rangeMax is the distance of v from the middle of the range. For -10..10, h is 10 and
    // rangeMax 10: v = 0 gives code 0, v = 5 about half of kFullScale and v = -10 about
    // -kFullScale.
    const double code = std::trunc((v + h - rangeMax) / (h / kFullScale));
    // The three tests must come before the cast, because converting NaN or a double outside the
    // 32-bit range to int32_t is undefined.
    if (std::isnan(code))
        return std::numeric_limits<int32_t>::min();
    if (code >= 2147483648.0)
        return std::numeric_limits<int32_t>::max();
    if (code < -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(code);
}

int disableTable(int boardno, int index)
{
    const uint32_t control = BoardRegisterRead(boardno, kBar, kInterpolationControl);
    // Only the bit of this table is cleared; the other bits go back as they were read.
    return BoardRegisterWrite(boardno, kBar, kInterpolationControl, control & ~(1u << index)) ? 0 : ERR_SET_VALUE;
}

} // namespace hw_linearization_detail

using namespace hw_linearization_detail;

namespace QorinLinearization {

int TableBaseLinearization::writeChannelTable(Updater& updater, const lintable_t& table, pugi::xml_node root,
                                              const tagBOARD_AI_CHANNEL_PROP& record, int boardno, int channelno)
{
    int index = channelno;
    if (const int result = updater.getTableIndex(boardno, channelno, index); result != 0)
        return result;
    if (!isTable(index))
        return ERR_PARAM_INVALID; // no control bit for another index
    const uint32_t code = record.LinearisationTable;
    if (code == 1 || code == static_cast<uint32_t>(kParamNotUsed))
        return disableTable(boardno, index);
    // This test must come before the next one, since codes 2 and 3 also lie in 2..14. In any other
    // mode they load the given table like the rest.
    if ((code == 2 || code == 3) && record.Mode == kModeRtdTemperature)
        return WriteRtdTableToHW(root, record, boardno, index);
    if (code >= 2 && code <= 14)
        return WriteTableToHW(table, record, boardno, index);
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

} // namespace QorinLinearization

int WriteTableToHW(const lintable_t& table, const tagBOARD_AI_CHANNEL_PROP& record, int boardno, int index)
{
    // 129 points bound 128 steps. stepOfWord yields 0..127, so the last point is required but not
    // written.
    if (table.size() != kWords + 1)
        return ERR_INTERNAL_ERROR;
    const auto unit = static_cast<int32_t>(record.rangeunit);
    const Scalar high {record.RangeMax, unit};
    const Scalar low {record.RangeMin, unit};
    const double h = static_cast<double>((high - low).value) / 2.0;
    if (h == 0.0)
        return ERR_PARAM_INVALID; // an empty range has no codes
    const double rangeMax = high.toBaseUnit().value;
    std::array<int32_t, kWords> words {};
    for (size_t k = 0; k < kWords; ++k)
        words[k] = saturatedCode(table.points[stepOfWord(k)].phys.toBaseUnit().value, h, rangeMax);
    const int result = WriteInterpolPointsToHW(boardno, index, words);
    return result < 0 ? 0 : result;
}

int CollectRtdTablePoints(pugi::xml_node root, const tagBOARD_AI_CHANNEL_PROP& record, std::array<double, 129>& val,
                          std::array<double, 129>& phys, int& count)
{
    count = 0;
    std::string path;
    if (const int result = GetLinTableXPath(static_cast<int32_t>(record.LinearisationTable), path); result != 0)
        return result;
    const pugi::xml_node node = root ? root.first_element_by_path(path.c_str()) : pugi::xml_node {};
    if (!node)
        return ERR_TARGET_UNKNOWN;
    const pugi::xpath_node_set entries = node.select_nodes("Entry[@PhyVal][@Val]");
    if (entries.empty())
        return ERR_TARGET_UNKNOWN;
    double previousVal = 0.0;
    double previousPhys = 0.0;
    int stored = 0;
    // Relies on entries that rise in PhyVal. Entries up to RangeMin only replace the remembered
    // predecessor, which is stored in front of the first entry above RangeMin. With PhyVal -10, 0,
    // 10, 20, 30 and a range of 0..15, the entries 0, 10 and 20 are kept and count is 3.
    for (const pugi::xpath_node& selected : entries) {
        const std::optional<double> p = number(selected.node(), "PhyVal");
        const std::optional<double> v = number(selected.node(), "Val");
        if (!p || !v)
            return 1;
        if (!(*p > record.RangeMin)) {
            previousVal = *v;
            previousPhys = *p;
            continue;
        }
        if (stored == 0) {
            val[0] = previousVal;
            phys[0] = previousPhys;
            stored = 1;
        }
        if (stored >= static_cast<int>(val.size()))
            return 1;
        val[static_cast<size_t>(stored)] = *v;
        phys[static_cast<size_t>(stored)] = *p;
        ++stored;
        if (*p > record.RangeMax)
            break;
    }
    // count is set last, so an early return leaves it at 0 even when val and phys are partly
    // filled.
    count = stored;
    return 0;
}

int ComputeRtdInterpolationPoints(pugi::xml_node root, const tagBOARD_AI_CHANNEL_PROP& record,
                                  std::array<int32_t, 128>& words, double rLow, double rHigh)
{
    std::array<double, 129> val {};
    std::array<double, 129> phys {};
    int count = 0;
    if (const int result = CollectRtdTablePoints(root, record, val, phys, count); result != 0)
        return result;
    // Single precision, as stored, without unit conversion.
    const float h = (record.RangeMax - record.RangeMin) / 2.0F;
    for (size_t i = 0; i < kWords; ++i) {
        // Each x is the start of its step, so rHigh itself is not sampled: from 100 to 228 the
        // step is 1 and x runs from 100 to 227.
        const double x = rLow + static_cast<double>(i) * (rHigh - rLow) / 128.0;
        // Stays NaN when no pair of neighbouring entries encloses x, and then becomes the lowest
        // code below.
        double y = std::numeric_limits<double>::quiet_NaN();
        for (int j = 0; j + 1 < count; ++j) {
            if (val[static_cast<size_t>(j)] <= x && x <= val[static_cast<size_t>(j) + 1]) {
                const size_t a = static_cast<size_t>(j);
                y = (phys[a + 1] - phys[a]) / (val[a + 1] - val[a]) * (x - val[a]) + phys[a];
                break;
            }
        }
        const double code = (y + h - record.RangeMax) / (h / kFullScale);
        const bool fits = code >= -2147483648.0 && code < 2147483648.0; // false for NaN
        words[i] = fits ? static_cast<int32_t>(code) : std::numeric_limits<int32_t>::min();
    }
    // A second array is needed, because reordering words in place would overwrite steps that are
    // still to be read.
    std::array<int32_t, kWords> ordered {};
    for (size_t k = 0; k < kWords; ++k)
        ordered[k] = words[stepOfWord(k)];
    words = ordered;
    return 0;
}

int WriteRtdTableToHW(pugi::xml_node root, const tagBOARD_AI_CHANNEL_PROP& record, int boardno, int index)
{
    double rLow = 0.0;
    double rHigh = 0.0;
    Scalar nominal;
    // Supplies the ends of the resistance axis. nominal is only there to satisfy the call and does
    // not enter the points.
    if (const int result = LinTableResistancesForRange(root, record, rLow, rHigh, nominal); result > 0)
        return result;
    std::array<int32_t, kWords> words {};
    if (const int result = ComputeRtdInterpolationPoints(root, record, words, rLow, rHigh); result > 0)
        return result;
    const int result = WriteInterpolPointsToHW(boardno, index, words);
    return result < 0 ? 0 : result;
}

int WriteInterpolPointsToHW(int boardno, int index, const std::array<int32_t, 128>& values)
{
    QORIN_TRACE_ITEMS(4, uni::log::intItem(" int boardno = %d,", boardno), uni::log::intItem(" int index = %d,", index),
                      uni::log::RecordItem {" int32_t values[128] = {...},"});
    if (!isTable(index))
        return ERR_PARAM_INVALID;
    // An unreadable control register counts as no table enabled.
    const uint32_t enabled = BoardRegisterRead(boardno, kBar, kInterpolationControl) & 0xFFu;
    // Bits 0..7 enable tables, bits 8..15 select the one being loaded and bits 16..23 hold the
    // first word of the group. With table 0 enabled, loading group 3 of table 2 writes 0xFF180401:
    // word 24 is 0x18, the select bit 0x400 and the enable bit 0x01.
    const uint32_t control = enabled | (1u << (index + 8));
    for (uint32_t group = 0; group < kWords / 8; ++group) {
        if (!BoardRegisterWrite(boardno, kBar, kInterpolationControl, (control & 0xFFFFu) | (8u * group << 16) | 0xFF000000u))
            return ERR_SET_VALUE;
        for (uint32_t k = 0; k < 8; ++k)
            if (!BoardRegisterWrite(boardno, kBar, kInterpolationData + 4 * k, static_cast<uint32_t>(values[8 * group + k])))
                return ERR_SET_VALUE;
    }
    // Written only after all 128 words are in. It drops the select bit and adds the table's enable
    // bit; in the example above the value is 0x05.
    return BoardRegisterWrite(boardno, kBar, kInterpolationControl, enabled | (1u << index)) ? 0 : ERR_SET_VALUE;
}
