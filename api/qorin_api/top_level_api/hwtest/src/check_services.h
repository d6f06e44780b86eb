#pragma once

// What the board hardware checks ask of the rest of the library: the internal parameter and
// CAN functions, the raw I2C functions of the port-expander channel run, a CAN channel's
// transceiver identification, sleeps and the monotonic clock. The library's own functions
// serve by default; a test installs a fake.

#include <chrono>
#include <cstdint>
#include <string>

struct BOARD_CAN_FRAME;

namespace hwtest {

class IfCheckServices {
public:
    virtual ~IfCheckServices() = default;

    virtual int getInt(int board, int command, int* value) = 0;
    virtual int setInt(int board, int command, int value) = 0; // pass-through flag set
    virtual int getPointer(int board, int command, void** value) = 0;
    virtual int setText(const std::string& target, const std::string& item, const std::string& value) = 0;
    virtual int getText(const std::string& target, const std::string& item, std::string& value) = 0;

    virtual int openCAN(int board) = 0;
    virtual int closeCAN(int board) = 0;
    virtual int startCAN(int board, int channel) = 0;
    virtual int stopCAN(int board, int channel) = 0;
    virtual int writeCAN(int board, BOARD_CAN_FRAME* frames, int count, int* sent) = 0;
    virtual int readCAN(int board, BOARD_CAN_FRAME* frames, int maxCount, int* count) = 0;
    // The identification text of a channel's transceiver; empty when the backend has none.
    virtual std::string transceiverInfo(int board, int channel) = 0;

    virtual int selectI2CChannel(int board, uint32_t word) = 0;
    virtual int getPCA9535InputPort(int board, int device, uint32_t word, uint16_t* data) = 0;
    virtual int setPCA9535OutputPort(int board, int device, uint32_t word, int data) = 0;
    virtual int i2cWriteStartNoStop(int board, int data) = 0;
    virtual int i2cWriteNoStartStop(int board, int data) = 0;

    virtual void sleepMs(uint32_t milliseconds) = 0;
    virtual std::chrono::steady_clock::time_point now() = 0;
};

IfCheckServices& checkServices();
// Installs services (nullptr: the library's own) and answers the previous ones.
IfCheckServices* setCheckServices(IfCheckServices* services);

} // namespace hwtest
