#include "qorin_api/top_level_api/can/socket_can_impl.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"

#include <utility>

namespace can {

namespace {

// Zero until the board's acquisition has started; throws without the board manager.
socket_can::FrameTime boardAcquisitionStart(int board)
{
    QorinBoard* b = QorinBoardMgr::instance()->getBoard(board);
    DevAcqStartTime start {};
    if (b != nullptr)
        DevAcqGetStartTime(b->getDeviceHandle(), &start);
    return {start.start, start.second};
}

} // namespace

SocketCANImpl::SocketCANImpl(int board)
    : SocketCANImpl(board, {std::make_shared<KernelSocketCanOs>(), [board] { return boardAcquisitionStart(board); }})
{
}

SocketCANImpl::SocketCANImpl(int board, SocketCanServices services)
    : worker_(std::make_shared<SocketCANPrivateImpl>(board, std::move(services)))
{
}

SocketCANImpl::~SocketCANImpl()
{
    worker_->close();
}

} // namespace can
