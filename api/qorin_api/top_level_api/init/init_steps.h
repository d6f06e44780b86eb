#pragma once

// What the initialisation sequences call of the chip drivers, the device layer and the
// commands. The library's own forwards each call; tests install a recorder to see the steps
// and choose their results.

#include <cstdint>
#include <string>

namespace board_init {

class IfInitSteps {
public:
    virtual ~IfInitSteps() = default;

    virtual int32_t selectI2CChannel(int board, uint32_t word) = 0;                               // I2C_SetChnClkSource
    virtual int32_t writeReg8(int board, int address, int reg, int value) = 0;                    // I2C_WriteReg8B
    virtual int32_t initPCA9554(int board, int index, uint32_t word, int config, int polarity) = 0;
    virtual int32_t setPCA9554(int board, int index, uint32_t word, int reg, int data) = 0;
    virtual int32_t initPCA9535(int board, int index, uint32_t word, int config, int polarity) = 0;
    virtual int32_t getPCA9535Input(int board, int index, uint32_t word, uint16_t* value) = 0;
    virtual int32_t setPCA9535Output(int board, int index, uint32_t word, int value) = 0;
    virtual int32_t setAD5245(int board, int index, int value) = 0;
    virtual int32_t setTCA6424Direction(int board, int address, uint32_t word, uint32_t value) = 0;
    virtual int32_t setTCA6424Data(int board, int address, uint32_t word, uint32_t value) = 0;
    virtual int32_t powerDAC7678(int board, int index, uint32_t word, uint32_t dac, uint32_t state) = 0;
    virtual int32_t internalRefDAC7678(int board, int index, uint32_t word, bool on) = 0;
    virtual int32_t powerAD5627R(int board, int address, int dac, bool up) = 0;
    virtual int32_t internalRefAD5627R(int board, int address, bool on) = 0;
    virtual int32_t shiftRegInit(int board, int channel, int bits) = 0;
    virtual int32_t shiftRegWrite(int board, int channel, int data, bool setBit5) = 0;
    virtual void acqClkWriteResetBit(int board) = 0;
    virtual bool registerWrite(int board, uint32_t bar, uint32_t offset, uint32_t value) = 0;
    virtual int32_t registerWriteBits(int board, uint32_t bar, uint32_t offset, uint32_t mask, const char* pattern,
                                      int delayMs) = 0;
    virtual void sleepMs(uint32_t milliseconds) = 0; // configurableSleep
    virtual int32_t updateResCMR(int board, int channel) = 0;                                     // CmdUpdateResCMR
    virtual int32_t updateCTrimm(int board, int channel) = 0;                                     // CmdUpdateCTRIMM
    // InternalGetParamXML_str: the text of `item` below the node `target` names.
    virtual int32_t readXmlText(const std::string& target, const std::string& item, std::string& text) = 0;
    virtual int32_t idLedOn(int board) = 0;                                                       // CmdIDLEDBoard_On
    virtual int32_t setCanChannelCount(int board, int count) = 0;
    virtual int32_t selectUartBackend(int board) = 0;
    virtual uint32_t setRamPartition(int board, int fpga, uint32_t start, uint32_t end) = 0;      // DevSetRamPartition
};

// The installed steps (the library's own until a test installs others).
IfInitSteps& initSteps();
// Installs (null: the library's own) and answers the previous one.
IfInitSteps* setInitSteps(IfInitSteps* steps);

} // namespace board_init
