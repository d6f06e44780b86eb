#pragma once

#include "qorin_api/low_level_api/buffers/acq_buffer.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/recording_device_backend.h"

#include <memory>

namespace qn_testing {

// Board 0 with two empty process buffers and scan descriptors, its handle 0x51, and the
// driver of backend `mode` recording what the set-up sends.
class DmaSetupFixture {
public:
    explicit DmaSetupFixture(int mode) : driver(mode), savedMode_(DevGetBackendMode())
    {
        DevSetBackendMode(mode);
        FakeBoardAccess::Board& b = boards[0];
        b.handle = reinterpret_cast<void*>(intptr_t {0x51});
        for (int n = 0; n < 2; ++n) {
            buffers[n] = std::make_shared<AcqBuffer>();
            b.acqBuffers.push_back(buffers[n]);
            scans[n] = std::make_shared<FakeScanDescriptor>();
            b.scanDescriptors[n] = scans[n];
        }
    }
    ~DmaSetupFixture() { DevSetBackendMode(savedMode_); }

    FakeBoardAccess::Board& board() { return boards[0]; }
    void geometry(int n, uint32_t scanSize, uint32_t blockSize, uint32_t blockCount)
    {
        scans[n]->scanSize = scanSize;
        board().acqBuffers[n]->setBlockSize(blockSize);
        board().acqBuffers[n]->setBlockCount(blockCount);
    }

    FakeBoardAccess boards;
    RecordingDeviceBackend driver;
    std::shared_ptr<AcqBuffer> buffers[2];
    std::shared_ptr<FakeScanDescriptor> scans[2];

private:
    int savedMode_;
};

} // namespace qn_testing
