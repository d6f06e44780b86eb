#pragma once

#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"
#include "uni/api_support/buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Plain functions that reach a board's EEPROM image through its first stream, without the
// EEPROM manager's cache: from the board's I2C EEPROM or from an image already in memory (a
// non-null BinStream, which makes the channel word unused). Kinds: 1 base-board, 2
// connector-board EEPROM. Output buffers must be new and empty. No locks: callers serialise
// the access to one board's EEPROMs.

using E2PromImageBuffer = std::shared_ptr<uni::ManagedBuffer>;

inline constexpr int kBaseE2PromKind = 1;
inline constexpr int kConE2PromKind = 2;

// The I2C channel words of the two kinds, the chips' 7-bit address and its write byte.
inline constexpr uint32_t kBaseE2PromChannel = E2PromAccess_24LCXX::kBaseBoardChannel;
inline constexpr uint32_t kConE2PromChannel = E2PromAccess_24LCXX::kConnectorBoardChannel;
inline constexpr uint8_t kE2PromBusAddress = 0x50;
inline constexpr uint8_t kE2PromWriteAddressByte = 0xA0;

// Local result codes of the read steps.
inline constexpr int kE2PromHeaderCheckFailed = -10;
inline constexpr int kE2PromDataReadFailed = -12;
inline constexpr int kE2PromUnzipFailed = -15;
inline constexpr int kE2PromAllocationFailed = -1200;

// *pFileSize: size of stream 0; serial_number: the header's serial text.
int DevCheckEepromHeader(int nBoardNo, int* pFileSize, uint32_t dwI2CClk, const char* BinStream,
                         size_t dwBinStreamSize, std::string& serial_number);
// nFileSize bytes from image offset 32; a bin stream must hold them.
int DevGetEepromData(int nBoardNo, int nFileSize, char* pEepromData, uint32_t dwI2CClk, const char* BinStream,
                     size_t dwBinStreamSize);
// The single entry of an in-memory zip archive, as NUL-terminated text.
int DevUnzipEepromXmlStream(const E2PromImageBuffer& zip, const E2PromImageBuffer& out);
// Header, data and unzip in order; for kind 2 a valid header serial becomes the board's
// connector header serial.
int DevReadEepromXmlFile(int nBoardNo, int eEEPromType, const E2PromImageBuffer& out, uint32_t dwI2CClk,
                         const char* BinStream, size_t dwBinStreamSize);

// The whole image at EEPROM offset 0, up to five attempts.
int DevWriteEEPromStream(int nBoardNo, uint32_t dwI2CClk, const E2PromImageBuffer& image);
int writeEEPromStream(int nBoardNo, int kind, const E2PromImageBuffer& image);
int writeBaseEEPromStream(int nBoardNo, const E2PromImageBuffer& image);
int writeConEEPromStream(int nBoardNo, const E2PromImageBuffer& image);

// Erase through the board's EEPROM manager: 0, or ERROR_EEPROM_ERASE_FAILED.
int eraseEEPROM(int nBoardNo, int kind);
int destroyEEPROM(int nBoardNo, int eEEPromType);

// The I2C channel word of a kind; 0 for other kinds.
uint32_t e2promChannelOfKind(int kind);
// The board count of the device table.
int e2promBoardCount();
// Stores a header serial of 8 hexadecimal digits as the board's connector header serial;
// other texts, unknown boards and a missing board manager change nothing.
void storeConHeaderSerial(int nBoardNo, const std::string& serial);
