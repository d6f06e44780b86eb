/*
 * Picks the factor by which a board's converters run faster than the wanted sample rate.
 * calcOversamplingRate first asks supports_oversampling, then looks for a fixed factor in the
 * table of the board's family, and only without one divides the board's oversampling rate by the
 * wanted rate, limited by maxSkipperForBoard. The tables are constant and nothing is kept between
 * calls; the board is looked up anew through the board manager each time.
 */
#include "qorin_api/top_level_api/updaters/param_update/calc_oversampling.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "xml_wrapper/xpugi.h"

#include <boost/lexical_cast.hpp>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace oversampling_detail {

constexpr int32_t kMaxSkipperWide = 0xFFFFF;
constexpr int32_t kMaxSkipperNarrow = 4096;

// The products of rate and factor stay below 2000000: 11000 * 180 = 1980000, 13000 * 150 =
// 1950000, 17000 * 110 = 1870000. The 5109 factors are a tenth of these.
constexpr std::array<FixedOversamplingFactor, 3> k5138 = {{{11000, 180}, {13000, 150}, {17000, 110}}};
constexpr std::array<FixedOversamplingFactor, 3> k5109 = {{{11000, 18}, {13000, 15}, {17000, 11}}};
constexpr std::array<FixedOversamplingFactor, 9> kMulti = {
    {{3000, 1665}, {6000, 832}, {7000, 712}, {11000, 450}, {14000, 356}, {17000, 290}, {18000, 276}, {19000, 260},
     {666000, 6}}};
constexpr std::array<FixedOversamplingFactor, 10> kPower = {
    {{3000, 3330}, {6000, 1660}, {7000, 1420}, {9000, 1110}, {11000, 900}, {12000, 830}, {13000, 760},
     {14000, 710}, {17000, 580}, {19000, 520}}};
constexpr std::array<FixedOversamplingFactor, 9> kPeltra = {
    {{3000, 665}, {6000, 332}, {7000, 283}, {11000, 177}, {14000, 141}, {17000, 113}, {18000, 110}, {19000, 102},
     {666000, 2}}};

// familyOf picks these entries by index, so a new order here has to be followed there.
const std::array<FixedOversamplingFamily, 5> kFamilies = {{
    {"5138", k5138.data(), static_cast<int>(k5138.size())},
    {"5109", k5109.data(), static_cast<int>(k5109.size())},
    {"MULTI", kMulti.data(), static_cast<int>(kMulti.size())},
    {"POWER", kPower.data(), static_cast<int>(kPower.size())},
    {"PELTRA", kPeltra.data(), static_cast<int>(kPeltra.size())},
}};

bool sameName(const std::string& name, const char* other)
{
    return ::strcasecmp(name.c_str(), other) == 0;
}

// The family whose fixed factors apply to the board; null for none.
const FixedOversamplingFamily* familyOf(const QorinBoard& board)
{
    // Boards of type TAT_5138_LV fall into two families, so the internal name decides; with
    // another name the board has no fixed factors and gets the calculated one.
    switch (board.getBoardType()) {
    case TAT_5138_LV: {
        const std::string name = board.getInternalName();
        if (sameName(name, "QORIN-5138-LV") || sameName(name, "QORIN-5138-ACC"))
            return &kFamilies[0];
        if (sameName(name, "QORIN-5109-LV"))
            return &kFamilies[1];
        return nullptr;
    }
    case TAT_73XX_MULTI:
    case TAT_47XX_AO:
    case TAT_73XX_ACC:
    case TAT_86XX_LV_ACC: return &kFamilies[2];
    case TAT_73XX_POWER:
    case TAT_73XX_SUB:
    case TAT_95XX_POWER: return &kFamilies[3];
    case TAT_PELTRA: return &kFamilies[4];
    default: return nullptr;
    }
}

int32_t fixedFactor(const QorinBoard& board, double wantedRate)
{
    const FixedOversamplingFamily* family = familyOf(board);
    if (family == nullptr)
        return 0;
    // Truncation lets 11000.9 match the 11000 row. A result of 0 means that no row matched.
    const auto truncated = static_cast<int64_t>(wantedRate);
    for (int i = 0; i < family->count; ++i)
        if (family->factors[i].wantedRate == truncated)
            return family->factors[i].factor;
    return 0;
}

double numberOrZero(const std::string& text)
{
    try {
        // lexical_cast converts the whole text or throws, so a number followed by a unit or a
        // space gives 0.0.
        return boost::lexical_cast<double>(text);
    } catch (const boost::bad_lexical_cast&) {
        return 0.0;
    }
}

} // namespace oversampling_detail

using namespace oversampling_detail;

const FixedOversamplingFamily* fixedOversamplingFamilies(int* count)
{
    *count = static_cast<int>(kFamilies.size());
    return kFamilies.data();
}

bool supports_oversampling(int32_t boardno, double* oversampling_sr)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    // The cast turns a negative number into one far above 128, so this one test rejects both ends.
    if (static_cast<uint32_t>(boardno) > 128)
        return false;
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(boardno);
    const QorinDeviceRecord* record = board->getDeviceRecord();
    if (record == nullptr || record->m_acq.AcqProp.OverSampling != 1)
        return false;
    const pugi::xml_document* doc = board->getPropertyDoc();
    const pugi::xpath_node node =
        doc != nullptr ? xpugi::selectNode(*doc, "/Properties/AcquisitionProperties/AcqProp/OverSamplingSampleRate/ID0")
                       : pugi::xpath_node {};
    if (!node) {
        QORIN_LOG_ERROR("OverSamplingSampleRate not found.");
        return false;
    }
    // The false returns above leave the out value as it was, so a caller that reads it regardless
    // has to preset it.
    if (oversampling_sr != nullptr)
        *oversampling_sr = numberOrZero(xpugi::getValue(node));
    return true;
}

int32_t maxSkipperForBoard(uint32_t board)
{
    if (board > 128)
        return 1;
    // A type missing here gets 1, which holds the calculated factor at 1; a new board type with
    // oversampling needs a case in this list.
    switch (QorinBoardMgr::instance()->getBoard(static_cast<int>(board))->getBoardType()) {
    case TAT_5138_LV:
    case TAT_73XX_MULTI:
    case TAT_73XX_POWER:
    case TAT_CTRL_V2:
    case TAT_CTRL_V2A:
    case TAT_47XX_AO:
    case TAT_73XX_SUB:
    case TAT_PELTRA:
    case TAT_73XX_ACC:
    case TAT_CAN_FD:
    case TAT_86XX_LV_ACC:
    case TAT_95XX_POWER: return kMaxSkipperWide;
    case TAT_7324_DLV:
    case TAT_8652_MULTI:
    case TAT_8652_V: return kMaxSkipperNarrow;
    default: return 1;
    }
}

int calcOversamplingRate(uint32_t board, double* adcRate, int32_t* factor, double wantedRate)
{
    double oversamplingRate = 0.0;
    int32_t f = 1;
    if (supports_oversampling(static_cast<int32_t>(board), &oversamplingRate) && std::isfinite(wantedRate) &&
        wantedRate > 0.0) {
        f = fixedFactor(*QorinBoardMgr::instance()->getBoard(static_cast<int>(board)), wantedRate);
        if (f == 0) {
            // Truncation keeps the ADC rate within the board's rate: 2000000 / 30000 = 66.67 gives
            // factor 66 and 1980000. The limit is applied while the value is still a double,
            // because a tiny wanted rate gives a quotient that would not fit int32_t.
            const double quotient = std::trunc(oversamplingRate / wantedRate);
            const double limited = std::min(static_cast<double>(maxSkipperForBoard(board)), quotient);
            f = limited >= 1.0 ? static_cast<int32_t>(limited) : 1;
        }
    }
    *adcRate = f * wantedRate;
    *factor = f;
    return 0;
}
