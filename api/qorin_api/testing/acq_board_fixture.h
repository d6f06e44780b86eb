#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/buffers/acq_buffer.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_start_stop_acq.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <memory>
#include <utility>
#include <vector>

namespace qn_testing {

// Records the errors with which boards' background tasks end: arm(board) sets the board's
// error callback (each end disarms it, so arm again before the next).
class BackgroundErrorLog {
public:
    void arm(int boardNo)
    {
        BackgroundTaskRecord& task = QorinBoardMgr::instance()->getBoard(boardNo)->getBackgroundTask();
        task.completion = &BackgroundErrorLog::record;
        task.completionData = this;
    }
    const std::vector<std::pair<int, int>>& errors() const { return errors_; }

private:
    static void record(void* data, int board, int error)
    {
        static_cast<BackgroundErrorLog*>(data)->errors_.emplace_back(board, error);
    }
    std::vector<std::pair<int, int>> errors_;
};

// Open boards 0 .. boards - 1, each with both acquisition buffers holding memory, buffer 0
// enabled, the acquisition running (its start/stop backend showing state 3) and the device
// calls recorded; the board manager lives while it does.
class AcqBoardFixture {
public:
    static constexpr uint32_t kBufferBytes = 4096;

    explicit AcqBoardFixture(int boards = 1) : handles_(static_cast<size_t>(boards))
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = boards;
        for (int n = 0; n < boards; ++n) {
            QorinDeviceRecord& record = table.record(n);
            record.m_opened = 1;
            record.m_acq_running = 1;
            record.DrvHandle = &handles_[static_cast<size_t>(n)];
            QorinBoard* board = QorinBoardMgr::instance()->getBoard(n);
            for (int bs = 0; bs < 2; ++bs) {
                auto buffer = std::make_shared<AcqBuffer>();
                buffer->allocate(kBufferBytes);
                buffer->setBlockSize(64);
                buffer->setBlockCount(8);
                board->getAcqBuffers().push_back(buffer);
            }
            board->setBufferEnabled(0, true);
            installStartStopAcq(*board, startStop);
        }
    }
    ~AcqBoardFixture() { QorinBoardMgr::DestroyInstance(); }
    AcqBoardFixture(const AcqBoardFixture&) = delete;
    AcqBoardFixture& operator=(const AcqBoardFixture&) = delete;

    QorinBoard* board(int n = 0) const { return QorinBoardMgr::instance()->getBoard(n); }
    QorinDeviceRecord& record(int n = 0) { return table.record(n); }
    void* handle(int n = 0) { return &handles_.at(static_cast<size_t>(n)); }

    ScopedDeviceTable table;
    RecordingDeviceBackend device {DevGetBackendMode()};
    BackgroundErrorLog backgroundErrors;
    std::shared_ptr<FakeStartStopAcq> startStop = std::make_shared<FakeStartStopAcq>(3);
    FakeStartStopAcq& acqState = *startStop; // the state the board's start/stop backend shows

private:
    std::vector<int> handles_;
};

} // namespace qn_testing
