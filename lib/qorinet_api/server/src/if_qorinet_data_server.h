#pragma once

// What the command server tells a data server about the client and the boards. Every
// operation may be called from the command server's thread while the data server runs.

#include "qorinet_api/server/src/qorinet_clock_info_provider.h"

#include <cstdint>
#include <string>

class IfQorinetDataServer : public qorinet_api::QORINetIfClockInfoProvider {
public:
    // The channel of a CAN or UART stop that stopped the board's whole bus, as a close does.
    static constexpr uint32_t kEveryChannel = 0xFFFFFFFF;

    virtual void connectionUp(int32_t commandVersion, const std::string& clientAddress,
                              uint32_t clientDataPort) = 0;
    virtual void connectionDown() = 0;
    virtual bool isStreaming() = 0;
    virtual bool isSendQueueBlocking() = 0;
    virtual int32_t setBoardCount(uint32_t count) = 0;
    // The six board getters answer -5 for a board beyond the board table.
    virtual int32_t getAdcDelay(uint32_t board) = 0;
    virtual int32_t getScanSize(uint32_t board) = 0;
    virtual int32_t getBufferSize(uint32_t board) = 0;
    virtual int32_t getBlockBytes(uint32_t board) = 0;
    virtual int32_t getSampleRate(uint32_t board) = 0;
    virtual int32_t getReservedValue(uint32_t board) = 0;
    // Returns once the server thread applied the configuration (0), or -8 when the thread did
    // not take it within its bound; it is applied when the thread comes to it.
    virtual int32_t configureDaq(uint32_t board, uint32_t blockSamples) = 0;
    // After a command that rewrote the board's settings (close, reset, re-initialisation):
    // whether the board drives the clock is read again, so that the master rule follows the
    // library. Applied before any event of a later call.
    virtual int32_t refreshBoardRole(uint32_t board) = 0;
    // Before the library starts the board's acquisition: 0, or the error that answers a start
    // whose stream cannot run (ERROR_OPERATIONMODE_NOT_VALID while two boards drive the clock).
    // Checked after every event of an earlier call; 0 when the server thread does not answer
    // within its bound.
    virtual int32_t startRefusal(uint32_t board) = 0;
    // Whether the library holds the board open: only open boards are asked their actual sample
    // count. After setBoardCount every board counts as closed, as the board scan leaves them.
    // Applied when it returns, without waiting for the server thread.
    virtual int32_t setBoardOpen(uint32_t board, bool open) = 0;
    virtual int32_t startAcquisition(uint32_t board) = 0;
    virtual int32_t stopSamplers() = 0;
    virtual int32_t stopAcquisition(uint32_t board) = 0;
    virtual int32_t canStarted(uint32_t board, uint32_t channel) = 0;
    virtual int32_t canStopped(uint32_t board, uint32_t channel) = 0;
    virtual int32_t uartStarted(uint32_t board, uint32_t channel) = 0;
    virtual int32_t uartStopped(uint32_t board, uint32_t channel) = 0;
    // Around the node's own stop or close of a board's CAN or UART channels, and around a close,
    // reset or re-initialisation of the board, whose notices can only follow the library's
    // answer: once holdBusReads returns, the server thread reads none of the board's CAN frames
    // and UART items, so that no read meets a channel the library stopped; resumeBusReads, taken
    // after every event posted before it (the stop's notice), reads them again. 0, or -8 when the
    // thread did not take the hold within its bound.
    virtual int32_t holdBusReads(uint32_t board) = 0;
    virtual int32_t resumeBusReads(uint32_t board) = 0;
};
