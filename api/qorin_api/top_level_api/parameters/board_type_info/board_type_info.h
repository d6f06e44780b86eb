#pragma once

// The type information block of a board's device record, filled from the FPGA registers and
// from the board's base, self-calibration and connector EEPROM documents. Each touches only
// its own board, so boards may be handled in parallel.

#include <array>
#include <cstdint>

// The elements of the base document's "BoardFeatures" that the board's channel counts are read
// from, in the order TypeInfoBoardFromXML fills them.
inline constexpr std::array<const char*, 8> kBoardFeatureCounts {"AI",      "CNT",     "BoardCNT", "CAN",
                                                                 "CANFD",   "Discret", "ARef",     "UART"};

// Board type, base model and firmware revision from BAR 1 (KALO_BASE_MODEL, when set, stands
// for the board). ERR_BOARD_NOT_FOUND above 128, ERR_BOARD_NOT_OPEN when a closed board does
// not open; the board's open state is left as found.
int TypeInfoFromFPGA(int nBoardNo);
// For the board types that report feature bits in BAR 1 0x0C: those bits replace the stored
// ones in the feature set.
void fixFeatureSetBitOrdering(int nBoardNo, uint32_t fpgaBoardType);
// Identity, feature set and channel counts from the base and self-calibration documents.
int TypeInfoBoardFromXML(int nBoardNo);
// On hardware the connector model becomes unknown until the connector's own document says it.
int ClearConnectorModel(int nBoardNo, uint32_t* baseModel, uint32_t* connectorModel);
// Connector identity and the channel-number starts from the connector document.
int TypeInfoConnectorFromXML(int nBoardNo);
int getChannelOffsetInfo(int nBoardNo);
