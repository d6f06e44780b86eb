#pragma once

#include "qorin_api/model/eeprom/if_e2prom_access.h"

#include <cstdint>

// A 24LC-family serial EEPROM on the board's I2C bus (base board: channel 0x2000000, 16 KiB;
// connector board: channel 0x8000000, 4 KiB), driven byte by byte through the device
// functions. 16-bit memory addresses, 32-byte write pages; a transfer is tried six times.
class E2PromAccess_24LCXX : public IfE2PromAccess {
public:
    static constexpr uint32_t kBaseBoardChannel = 0x2000000;
    static constexpr uint32_t kConnectorBoardChannel = 0x8000000;
    static constexpr uint32_t kBaseBoardSize = 0x4000;
    static constexpr uint32_t kConnectorBoardSize = 0x1000;

    // Board number of the device table (or 128), 7-bit device address 0x50..0x58.
    bool init(unsigned boardNo, uint8_t deviceAddress, uint32_t channel, uint32_t size) override;
    // After the last failed attempt the buffer is all zero.
    bool read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
              size_t* transferred) override;
    // A write that fails part way leaves the pages written so far.
    bool write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
               size_t* transferred) override;
    bool isValid() override { return size_ != 0; }
    size_t size() override { return size_; }
    int retryCount() override { return retryCount_; }
    // Re-binds the backend to the chip of that kind and zeroes all of it.
    bool erase(int kind) override;

private:
    // The highest memory address a transfer may end at, plus one.
    size_t capacity() const;
    // The checks and attempts of read and write: 0 or the code of the failure.
    int transfer(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length, size_t* transferred,
                 bool writing);

    bool initialised_ = false;
    int boardNo_ = 0;
    uint8_t deviceAddress_ = 0;
    uint32_t channel_ = 0;
    uint32_t size_ = 0;
    int retryCount_ = 0;
};

// The EEPROM size behind a channel word; 0 for a word that selects none.
uint32_t e2promSizeOfChannel(uint32_t channel);

// Writes page by page from nOffset, acknowledge polling before each page and a 10 ms wait
// after it, in up to five attempts. nDevAddress is the bus byte for writing (0xA0). Answers
// 0, ERR_PARAM_INVALID, ERR_INVALID_BOARD_NO, ERROR_E2PROM_SIZE (a range past address
// 0xFFFF), ERROR_E2PROM_I2C_ERROR or the code of the channel selection.
int writeE2PromLow(int nBoardNo, uint32_t dwI2CClk, uint32_t nDevAddress, int nOffset, const void* pData,
                   int nDataToWrite, int* nDataWritten);

// writeE2PromLow after checking that a range past 2047 bytes fits the channel's EEPROM
// (ERROR_E2PROM_SIZE; ERR_INTERNAL_ERROR for a channel without one).
int writeE2PromChecked(int nBoardNo, uint32_t dwI2CClk, uint32_t nDevAddress, int nOffset, const void* pData,
                       int nDataToWrite, int* nDataWritten);
