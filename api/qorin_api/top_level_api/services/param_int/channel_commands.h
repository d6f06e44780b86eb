#pragma once

namespace qorin {

// The CAN and DMA UART exports that the integer codes 1120-1123 and 1136-1139 run; they take
// their own mutexes. The export layer installs itself when the library loads.
class IfChannelCommands {
public:
    virtual ~IfChannelCommands() = default;

    virtual int openCAN(int nBoardNo) = 0;
    virtual int closeCAN(int nBoardNo) = 0;
    virtual int startCAN(int nBoardNo, int nChannelNo) = 0;
    virtual int stopCAN(int nBoardNo, int nChannelNo) = 0;
    virtual int openDmaUart(int nBoardNo) = 0;
    virtual int closeDmaUart(int nBoardNo) = 0;
    virtual int startDmaUart(int nBoardNo, int nChannelNo) = 0;
    virtual int stopDmaUart(int nBoardNo, int nChannelNo) = 0;
};

// The installed channel commands; null until the export layer installs itself.
IfChannelCommands* channelCommands();
// Answers the previous ones.
IfChannelCommands* setChannelCommands(IfChannelCommands* commands);

} // namespace qorin
