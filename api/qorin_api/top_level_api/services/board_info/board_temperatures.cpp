#include "qorin_api/top_level_api/services/board_info/board_temperatures.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/top_level_api/services/board_info/board_info_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <fmt/printf.h>

namespace board_temperatures {

constexpr int32_t kConBoard = 1;

std::shared_ptr<sensors::IfTemperatureAccess> temperatureAccessOf(const QorinBoard& board)
{
    const std::shared_ptr<QorinBoardBackends> backends = board.getBackends();
    return backends != nullptr ? backends->getTemperatureAccess() : nullptr;
}

// A reading's code: warnings logged as warnings, errors as errors.
int readKind(uni::log::TraceScopeBase& qorinTraceScope, sensors::IfTemperatureAccess& access, int32_t kind,
             double& value)
{
    const int result = access.getTemperature(kind, &value);
    if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
    else if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    return result;
}

std::string celsiusText(double value)
{
    return fmt::sprintf("%02.2f", value);
}

} // namespace board_temperatures

using namespace board_temperatures;

int readBoardTemperature(uni::log::TraceScopeBase& qorinTraceScope, const QorinBoard& board, int32_t kind,
                         std::string& sval)
{
    double value = 0.0;
    const auto access = temperatureAccessOf(board);
    if (!access) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_FUNCTION_NOT_VALID_FOR_BOARD));
        return ERR_FUNCTION_NOT_VALID_FOR_BOARD;
    }
    const int result = readKind(qorinTraceScope, *access, kind, value);
    sval = celsiusText(value);
    return combineResult(0, result);
}

int GetConBoardTemperature_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (!LookupKey2Name(nBoardNo)) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_FUNCTION_NOT_VALID_FOR_BOARD));
        return ERR_FUNCTION_NOT_VALID_FOR_BOARD;
    }
    double value = 0.0;
    int result = 0;
    if (const auto access = temperatureAccessOf(*QorinBoardMgr::instance()->getBoard(nBoardNo)))
        result = readKind(qorinTraceScope, *access, kConBoard, value);
    sval = celsiusText(value);
    return result;
}
