#pragma once

// The CAN-FD channel properties ("BoardId{}/CANFD{}", "canfdall") that the rows of the bus
// family (bus_prop_tables.cpp) cannot say or hand on: the mode, which loads its defaults, the
// two bit rates and the two bit timings. A change sets the channel's CAN-FD change flag; the
// CAN-FD update carries it to the hardware. A refused value stores nothing. Every bit-rate set
// rebuilds the allowed bit timings of its phase from the board's CAN backend and publishes them
// as the mode's "BitTiming" or "BitTimingHigh" elements; a bit timing is applied as the nearest
// allowed one. Callers hold the API mutex; std::runtime_error without the board manager.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <string>
#include <vector>

using CANBitTiming = CANBitTimingRecord;

int32_t SetChannelPropCANFDMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp);
// Keep the request while the backend's achievable rate is within 0.25 % of it, else store the
// achievable rate and answer WARNING_CANFD_BAUDRATE_ADJUSTED; then rebuild the phase's timings.
int32_t SetChannelPropCANFDBaudRate(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp);
int32_t SetChannelPropCANFDBaudRateHigh(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp);
// The allowed timing nearest to the wanted one is stored.
int32_t SetChannelPropCANFDBitTiming(int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& wanted);
int32_t SetChannelPropCANFDBitTimingHigh(int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& wanted);
// Store a timing as it is; 0 without touching the change flag when it is stored already.
int32_t SetChannelPropCANFDBitTimingUnchecked(int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& timing);
int32_t SetChannelPropCANFDBitTimingHighUnchecked(int32_t nBoardNo, int32_t nChannelNo, const CANBitTiming& timing);
// The defaults of the record's mode into the channel, and both timing lists rebuilt; -1 when
// the document lacks the mode.
int32_t SetChannelPropCANFDDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_CANFD_CHANNEL_PROP_EX CanFDChnProp);

// The first allowed timing equal to the wanted one, else the nearest: sample point first (a
// wanted one below 0.5 counts as 0.7), then BTL, then TSeg1 and TSeg2; the later of equals.
CANBitTiming SelectCANFDBitTiming(CANBitTiming& wanted, const std::vector<CANBitTiming>& allowed);
// With rebuild, the phase's allowed list anew from the backend for the bit rate (sample
// points 50.0 to 97.0 % in 0.1 % steps), published as the mode's elements and kept by the
// backend; without, the backend's kept list. Then the wanted timing (without one, the
// channel's stored timing) is chosen from it and stored. Nothing without a CAN backend.
void RefreshCANFDBitTimingChoices(int32_t nBoardNo, int32_t nChannelNo, int32_t phase, uint32_t bitRate,
                                  PropertyMap& mode, const CANBitTiming* wanted, bool rebuild);

// Not a row: the mode setter, which loads the mode's defaults and rebuilds both timing lists.
int32_t SetChannelPropCANFDMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// The bit timing of a phase (0: "BitTiming", 1: "BitTimingHigh") as text, which the timing
// rows of the bus family (bus_frame.h) read and write with the name the client wrote. A set
// takes the name exactly as the phase's and one "CANBitTimingParameters" element, else
// ERROR_CANFD_BITTIMING_PARAM_NOT_VALID, and applies it as the nearest allowed timing. A get
// writes for the phase's name the stored timing's text without the prescaler, for a name
// holding "[dynamicConstraints()]" a declaration followed by the mode's allowed timings, and
// for any other spelling leaves sval as it came; ERROR_CANFD_BITTIMING_ITEM_NOT_VALID for an
// empty name.
int32_t setCANFDBitTimingText(int32_t phase, int32_t nBoardNo, int32_t nChannelNo, const std::string& name,
                              const std::string& value);
int32_t canFDBitTimingText(int32_t phase, int32_t nBoardNo, int32_t nChannelNo, const std::string& name,
                           std::string& sval);

// The CAN-FD channels of the board a channel number addresses (-1 and TARGET_INDEX_ALL: all);
// ERR_CANFD_CHANNEL_NOT_VALID for one the board lacks.
int32_t GetCANFDChannelIndexList(std::vector<int32_t>* list, int32_t nBoardNo, int32_t nChannelNo);
