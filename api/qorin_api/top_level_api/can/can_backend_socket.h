#pragma once

#include "qorin_api/low_level_api/board_access/can_backend.h"
#include "qorin_api/top_level_api/can/can_fd_bit_timing.h"
#include "qorin_api/top_level_api/can/if_socket_can_impl.h"
#include "qorin_api/top_level_api/can/socket_can_link.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct QorinDeviceRecord;

namespace can {

// The CAN backend of the compact system's CAN board: its channels are SocketCAN interfaces,
// reached through an access object (the kernel's, or the mock in simulation) and configured
// through link control. Its channels are CAN-FD channels. The simulator never feeds it frames.
class CANBackendSocket : public IfCANBackend, public IfCANDataSimulationBackend {
public:
    // The board's device record; null when the board is gone.
    using RecordLink = std::function<QorinDeviceRecord*()>;

    // Reads the controller's limits and clock from channel 0's interface once; a failed read
    // leaves zeros, and no rate is then reachable. Throws std::runtime_error "Singleton not
    // instantiated" without the simulator.
    CANBackendSocket(int board, std::shared_ptr<IfSocketCANImpl> access, RecordLink record);

    void releaseDmaBuffer() override { access_->releaseQueue(); }
    void allocateDmaBuffer(uint32_t frames) override { access_->setQueueCapacity(static_cast<int32_t>(frames)); }
    bool isDmaBufferAllocated() override { return access_->hasQueue(); }
    void resetTimeReference() override { access_->resetTimeReference(); }
    void loadTimeReference() override { access_->loadTimeReference(); }
    void setAsyncIndex(int) override {}
    bool isChannelStarted(int channel) override { return access_->isChannelStarted(channel); }
    bool isChannelUsed(int channel) override;
    bool isLoopbackEnabled(int channel) override;
    int setChannelCount(int) override { return 0; }
    bool isStarted() override { return access_->isStarted(); }
    bool isOpen() override { return access_->isOpen(); }
    std::shared_ptr<CanBitTimingEntry> getAchievableBaudRate(uint32_t rate, int phase, int channel) override;
    std::vector<CANBitTimingRecord> getBitTimingCandidates(int phase, uint32_t rate, int channel, float from, float to,
                                                           float step) override;
    int setChannelPropertyCAN(int, const CanChannelSetup&) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
    int setChannelProperty(int channel, const tagBOARD_CAN_FD_PARAM& param) override;
    int openChannel() override { return resultOf(access_->open()); }
    int closeChannel() override { return resultOf(access_->close()); }
    int startChannel(int channel) override { return resultOf(access_->startChannel(channel)); }
    int stopChannel(int channel) override { return resultOf(access_->stopChannel(channel)); }
    int freeFrames(int) override { return 0; }
    int readFrames(BOARD_CAN_FRAME*, int, int*) override { return ERR_NOT_SUPPORTED_FUNCTION; }
    int readRawFrames(void**, int*) override { return ERR_NOT_SUPPORTED_FUNCTION; }
    int writeFrames(const BOARD_CAN_FRAME*, int, int*) override { return ERR_NOT_SUPPORTED_FUNCTION; }
    int readFramesEx(BOARD_CAN_FD_FRAME* frames, int maxCount, int* count) override
    {
        return access_->readFramesEx(frames, capacityOf(maxCount), count);
    }
    int readFramesNg(BOARD_CAN_FD_FRAME_NG* frames, int maxCount, int* count) override
    {
        return access_->readFramesNg(frames, capacityOf(maxCount), count);
    }
    int readRawFramesEx(void* records, int maxCount, int* count) override
    {
        return access_->readRawFramesEx(static_cast<SocketCanRawFrame*>(records), capacityOf(maxCount), count);
    }
    int writeFramesEx(const BOARD_CAN_FD_FRAME* frames, int count, int* sent) override;
    int getErrorCount(int, int* errorCount) override
    {
        *errorCount = 0;
        return 0;
    }
    int setPollTime(int) override { return WARNING_FUNCTION_NOT_IMPLEMENTED; }
    bool supportsBusFaultState() override { return false; }
    bool isBusFault(int) override { return false; }
    int getTransceiverInfo(int, std::string* text) override
    {
        text->clear();
        return WARNING_FUNCTION_NOT_IMPLEMENTED;
    }
    int getBitTimingList(int phase, int channel, std::vector<CANBitTimingRecord>* list) override;
    int setBitTimingList(int phase, int channel, const std::vector<CANBitTimingRecord>& list) override;
    CANBitTimingRecord getDefaultBitTiming() override { return {0.7F, 20, 0, 6, 3}; }
    CANBitTimingRecord getDefaultBitTimingHigh() override { return {0.85F, 8, 20, 16, 3}; }

    uint32_t getRawFrameSize() override { return 0; }
    bool encodeSimulatedFrame(int, const SIMULATION_CAN_FRAME&, uint8_t*, double) override { return false; }
    void clearWrittenFrames() override {}
    bool hasWrittenFrames() override { return false; }
    bool takeWrittenFrame(uint8_t*, double) override { return false; }
    bool queueWrittenFrame(const uint8_t*) override { return false; }
    std::pair<int64_t, int64_t> getRawFrameTime(const uint8_t*) override { return {0, 0}; }

private:
    static int resultOf(bool done) { return done ? 0 : static_cast<int>(ERR_INVALID_IOCTL); }
    static uint32_t capacityOf(int maxCount) { return maxCount > 0 ? static_cast<uint32_t>(maxCount) : 0; }
    // The proxy of this board, chosen anew: the simulator may have been rebuilt.
    can_socket_utils_proxy::SocketUtilProxy link() const;
    // The timing of one phase as the kernel takes it.
    can_socket_utils_proxy::SocketCanBitTiming kernelTiming(uint32_t tseg1, uint32_t tseg2, uint32_t sjw,
                                                            uint32_t prescaler) const;
    std::map<int, std::vector<CANBitTimingRecord>>* lists(int phase);

    int board_;
    std::shared_ptr<IfSocketCANImpl> access_;
    RecordLink record_;
    qorin_can_fd::PhaseLimits limits_ {};
    uint32_t clock_ = 0;
    qorin_can_fd::BitTimingCandidateMemo candidateMemo_;
    std::map<int, std::vector<CANBitTimingRecord>> nominalLists_;
    std::map<int, std::vector<CANBitTimingRecord>> dataLists_;
};

} // namespace can
