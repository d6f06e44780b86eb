#include "qorin_api/top_level_api/can/can_backend_factory.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/can/can_backend_qorin.h"
#include "qorin_api/top_level_api/can/can_backend_qorin_fd.h"
#include "qorin_api/top_level_api/can/can_backend_socket.h"
#include "qorin_api/top_level_api/can/socket_can_impl.h"
#include "qorin_api/top_level_api/can/socket_can_impl_mock.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <memory>
#include <optional>
#include <utility>

namespace can {

namespace {
constexpr int kActSampleCount = 10;

QorinBoard* boardOf(int board)
{
    return QorinBoardMgr::hasInstance() ? QorinBoardMgr::instance()->getBoard(board) : nullptr;
}

QorinDeviceRecord* recordOf(int board)
{
    QorinBoard* b = boardOf(board);
    return b != nullptr ? b->getDeviceRecord() : nullptr;
}

void* handleOf(int board)
{
    QorinBoard* b = boardOf(board);
    return b != nullptr ? b->getDeviceHandle() : nullptr;
}

template <class Backend, class... Arguments>
CanBackendPair pairOf(Arguments&&... arguments)
{
    auto backend = std::make_shared<Backend>(std::forward<Arguments>(arguments)...);
    return {backend, backend};
}

CanBackendPair makeBoardCan(int board, ParamQuery64 query)
{
    CANBackendQorin::BoardLink link;
    link.record = [board] { return recordOf(board); };
    link.deviceHandle = [board] { return handleOf(board); };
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
    return pairOf<CANBackendQorin>(false, std::move(link));
}

CanBackendPair makeCanFd(int board, ParamQuery64)
{
    return pairOf<CANBackendQorinFD>(
        CANBackendQorinFD::BoardLink {[board] { return recordOf(board); }, [board] { return handleOf(board); }, board});
}

// Simulated boards get the mock access: the host has no CAN interfaces of theirs.
CanBackendPair makeSocketCan(int board, ParamQuery64)
{
    std::shared_ptr<IfSocketCANImpl> access;
    if (simulationActive.load())
        access = std::make_shared<SocketCANImplMock>(board);
    else
        access = std::make_shared<SocketCANImpl>(board);
    return pairOf<CANBackendSocket>(board, std::move(access), [board] { return recordOf(board); });
}

struct Choice {
    QorinBoardType type;
    CanBackendPair (*make)(int board, ParamQuery64 query);
};

// The board types with a backend of their own, one row each; every other type has the board CAN
// backend.
constexpr Choice kChoices[] = {
    {TAT_PELTRA, &makeSocketCan},
    {TAT_CAN_FD, &makeCanFd},
};

} // namespace

CanBackendPair createCANBackend(int board, ParamQuery64 query)
{
    const QorinBoardType type = boardAccess().getBoardType(board);
    for (const Choice& choice : kChoices) {
        if (choice.type == type)
            return choice.make(board, query);
    }
    return makeBoardCan(board, query);
}

} // namespace can
