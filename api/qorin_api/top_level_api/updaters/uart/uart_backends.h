#pragma once

// The UART backends of the boards: the DMA and state side common to all, and the three register
// variants (legacy boards, controller boards, the 7324 family).

#include "qorin_api/low_level_api/board_access/uart_backend.h"
#include "qorin_api/low_level_api/buffers/dma_buffer.h"
#include "qorin_api/top_level_api/updaters/uart/uart_register_tables.h"

#include <cstdint>
#include <memory>

namespace qorin {

class UartBackendCommon : public IfUartBackend {
public:
    UartBackendCommon(int board, UartFamily family, bool simulated);

    void setAsyncIndex(int index) override { asyncIndex_ = index; }
    int getChannelCount() override { return 1; }
    uint32_t selectUartTransfer() override;
    uint32_t start() override;
    uint32_t stop() override;
    bool isStarted() override { return started_ != 0; }
    uint32_t prepareOpen() override;
    uint32_t open() override;
    uint32_t close() override;
    bool isOpen() override { return open_ != 0; }
    bool isChannelStarted(int channel) override { return channel == 0 && transferRunning_ != 0; }
    uint32_t setBaudRate(uint32_t baud) override;
    uint32_t getBaudRate() override;
    uint32_t setSyncCounter(int mode) override;
    uint32_t getAvailableData(int* position, int* count, int maxItems) override;
    uint32_t writeByte(int channel, uint8_t byte) override;
    uint32_t writeBytes(int channel, const uint8_t* bytes, size_t count) override;
    uint32_t freeData(int count) override;
    DmaBuffer& getDmaBuffer() override { return dmaBuffer_; }
    uint32_t getLastTimeWord() override { return lastTimeWord_; }
    void setLastTimeWord(uint32_t word) override { lastTimeWord_ = word; }
    uint32_t getWrapCount() override { return wrapCount_; }
    void addWrapCount(uint32_t wraps) override { wrapCount_ += wraps; }
    int getBoardNumber() override { return board_; }

protected:
    // The channel's stored SyncCounter setting.
    int syncCounterMode(int channel) const;
    // The record at ring position `index`; false outside the buffer.
    bool record(int index, uint32_t& word0, uint32_t& word1) const;
    // Adds a wrap when the record's time word went back; answers wraps << 32 | word.
    uint64_t recordTime(uint32_t word);

private:
    void* handle() const;
    // Polls the status bit with 1 ms pauses; false when it still disagrees after `pauses`.
    bool waitForStatus(uint32_t bit, bool whenSet, int pauses) const;

    int board_;
    UartFamily family_;
    bool simulated_;
    uint8_t open_ = 0;
    uint8_t started_ = 0;
    uint8_t transferRunning_ = 0;
    DmaBuffer dmaBuffer_;
    uint32_t lastTimeWord_ = 0;
    uint32_t wrapCount_ = 0;
    int asyncIndex_ = 0;
};

// "UartUpdate_Legacy" and "UartUpdate_Qorin_Controller_V2": the byte time is rebuilt from the
// low 24 bits the record carries.
class UartBackendTimed : public UartBackendCommon {
public:
    using UartBackendCommon::UartBackendCommon;
    uint32_t getConfiguredBaudRate(int channel) override;
    int copyData(int start, int count, UartRxItem* items) override;
};

class UartBackendLegacy final : public UartBackendTimed {
public:
    UartBackendLegacy(int board, bool simulated) : UartBackendTimed(board, UartFamily::Legacy, simulated) {}
    bool negotiatesReceiverRate(int) override { return true; }
};

class UartBackendCC2 final : public UartBackendTimed {
public:
    UartBackendCC2(int board, bool simulated) : UartBackendTimed(board, UartFamily::Controller, simulated) {}
    bool negotiatesReceiverRate(int) override { return false; }
};

// "UartUpdate_73xx_dlv".
class UartBackend7324dlv final : public UartBackendCommon {
public:
    explicit UartBackend7324dlv(int board) : UartBackendCommon(board, UartFamily::Dlv7324, false) {}
    bool negotiatesReceiverRate(int) override { return false; }
    uint32_t getConfiguredBaudRate(int channel) override;
    int copyData(int start, int count, UartRxItem* items) override;
};

// The backend "Updater/UartUpdateType" names (case ignored, white space around it dropped);
// empty for "UartUpdate_None", any other value, no key, or a board number above 128.
std::shared_ptr<IfUartBackend> createUartBackend(int board, bool simulated);

} // namespace qorin
