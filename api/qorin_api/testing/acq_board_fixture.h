#pragma once

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/buffers/acq_buffer.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_background_hooks.h"
#include "qorin_api/testing/fake_start_stop_acq.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <memory>

namespace qn_testing {

// One open board 0 with both acquisition buffers holding memory, buffer 0 enabled, the
// acquisition running (its start/stop backend showing state 3) and the device calls recorded;
// the board manager lives while it does.
class AcqBoardFixture {
public:
    static constexpr uint32_t kBufferBytes = 4096;

    AcqBoardFixture()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        QorinDeviceRecord& record = table.record(0);
        record.m_opened = 1;
        record.m_acq_running = 1;
        record.DrvHandle = &handle_;
        for (int bs = 0; bs < 2; ++bs) {
            auto buffer = std::make_shared<AcqBuffer>();
            buffer->allocate(kBufferBytes);
            buffer->setBlockSize(64);
            buffer->setBlockCount(8);
            board()->getAcqBuffers().push_back(buffer);
        }
        board()->setBufferEnabled(0, true);
        installStartStopAcq(*board(), startStop);
    }
    ~AcqBoardFixture() { QorinBoardMgr::DestroyInstance(); }
    AcqBoardFixture(const AcqBoardFixture&) = delete;
    AcqBoardFixture& operator=(const AcqBoardFixture&) = delete;

    QorinBoard* board() const { return QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    void* handle() { return &handle_; }

    ScopedDeviceTable table;
    RecordingDeviceBackend device {DevGetBackendMode()};
    FakeBackgroundHooks hooks;
    std::shared_ptr<FakeStartStopAcq> startStop = std::make_shared<FakeStartStopAcq>(3);
    FakeStartStopAcq& acqState = *startStop; // the state the board's start/stop backend shows

private:
    int handle_ = 0;
};

} // namespace qn_testing
