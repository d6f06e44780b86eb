#include "qorin_api/top_level_api/can/can_backend_factory.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/can/can_backend_qorin.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <memory>
#include <optional>

namespace can {

namespace {
constexpr int kActSampleCount = 10;

QorinBoard* boardOf(int board)
{
    return QorinBoardMgr::hasInstance() ? QorinBoardMgr::instance()->getBoard(board) : nullptr;
}
} // namespace

CanBackendPair createCANBackend(int board, ParamQuery64 query)
{
    CANBackendQorin::BoardLink link;
    link.record = [board]() -> QorinDeviceRecord* {
        QorinBoard* b = boardOf(board);
        return b != nullptr ? b->getDeviceRecord() : nullptr;
    };
    link.deviceHandle = [board]() -> void* {
        QorinBoard* b = boardOf(board);
        return b != nullptr ? b->getDeviceHandle() : nullptr;
    };
    link.registerRead = [board](uint32_t bar, uint32_t offset, uint32_t* value) {
        QorinBoard* b = boardOf(board);
        return b != nullptr ? b->registerRead(bar, offset, value) : static_cast<int>(ERR_GET_VALUE);
    };
    link.sampleCount = [board, query]() -> std::optional<int64_t> {
        int64_t count = 0;
        if (query == nullptr || query(board, kActSampleCount, &count) != 0)
            return std::nullopt;
        return count;
    };
    auto backend = std::make_shared<CANBackendQorin>(false, std::move(link));
    return {backend, backend};
}

} // namespace can
