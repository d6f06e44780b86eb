/*
 * Finds the factor between a logical value and the amplifier value in one table keyed by factor
 * kind, board type, mode and input type. The three public lookups differ only in the kind they
 * pass to the shared search. A channel without a matching row gets 1.0 and result 0, so callers
 * can divide without asking whether a factor applies.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/board_type_factors.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <array>

namespace board_type_factors_detail {

enum class Factor : uint8_t { ExcVoltMonitor, ExcCurrentMonitor, IepeBias };

constexpr uint32_t kModeIepe = 4;
constexpr uint32_t kModeExcCurrentMonitor = 10;
constexpr uint32_t kModeExcVoltMonitor = 11;
constexpr uint32_t kInputTypeIepeBias = 38;
// Wildcard for rows whose factor does not depend on the input type.
constexpr uint32_t kAnyInputType = 0xFFFFFFFFu;

struct FactorRow {
    Factor factor;
    QorinBoardType boardType;
    uint32_t mode;
    uint32_t inputType;
    float value;
};

// No two rows share kind, board type and mode, so their order does not matter now; with such rows
// the first match would win. A value must not be 0, since callers divide by it.
constexpr std::array<FactorRow, 9> kFactors {{
    {Factor::ExcVoltMonitor, TAT_8652_MULTI, kModeExcVoltMonitor, kAnyInputType, 10.0F / 33.0F},
    {Factor::ExcVoltMonitor, TAT_73XX_MULTI, kModeExcVoltMonitor, kAnyInputType, 0.4F},
    {Factor::ExcVoltMonitor, TAT_73XX_ACC, kModeExcVoltMonitor, kAnyInputType, 0.4F},
    {Factor::ExcCurrentMonitor, TAT_73XX_MULTI, kModeExcCurrentMonitor, kAnyInputType, 50.0F},
    {Factor::ExcCurrentMonitor, TAT_8652_MULTI, kModeExcCurrentMonitor, kAnyInputType, 50.0F},
    {Factor::ExcCurrentMonitor, TAT_73XX_ACC, kModeExcCurrentMonitor, kAnyInputType, 50.0F},
    {Factor::ExcCurrentMonitor, TAT_8652_DSTG, kModeExcCurrentMonitor, kAnyInputType, 1.0F},
    {Factor::IepeBias, TAT_73XX_MULTI, kModeIepe, kInputTypeIepeBias, 1.0F / 11.0F},
    {Factor::IepeBias, TAT_73XX_ACC, kModeIepe, kInputTypeIepeBias, 1.0F},
}};

int lookUp(Factor which, int board, const tagBOARD_AI_CHANNEL_PROP& prop, float& factor)
{
    // Set before the first return, so the caller's variable holds 1.0 even when the lookup fails.
    factor = 1.0F;
    if (!QorinBoardMgr::hasInstance())
        return ERR_INTERNAL_ERROR;
    const QorinBoardType type = QorinBoardMgr::instance()->getBoard(board)->getBoardType();
    for (const FactorRow& row : kFactors) {
        // ExcVoltMonitor on a TAT_73XX_MULTI in mode 11 gives 0.4; in mode 1 no row fits and 1.0
        // stays.
        if (row.factor == which && row.boardType == type && row.mode == prop.Mode &&
            (row.inputType == kAnyInputType || row.inputType == prop.InputType)) {
            factor = row.value;
            break;
        }
    }
    return 0;
}

} // namespace board_type_factors_detail

using namespace board_type_factors_detail;

size_t boardTypeFactorRowCount()
{
    return kFactors.size();
}

int getExcVoltMonitorFactor(int board, const tagBOARD_AI_CHANNEL_PROP& prop, float& factor)
{
    return lookUp(Factor::ExcVoltMonitor, board, prop, factor);
}

int getExcCurrentMonitorFactor(int board, const tagBOARD_AI_CHANNEL_PROP& prop, float& factor)
{
    return lookUp(Factor::ExcCurrentMonitor, board, prop, factor);
}

int getIEPEBiasFactor(int board, const tagBOARD_AI_CHANNEL_PROP& prop, float& factor)
{
    return lookUp(Factor::IepeBias, board, prop, factor);
}
