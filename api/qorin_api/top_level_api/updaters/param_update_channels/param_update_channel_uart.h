#pragma once

// The UART channel updater and the GPS receiver's baud-rate negotiation: each selected UART
// channel gets its rate (negotiated with the receiver where the backend does that), the
// receiver's NMEA sentence and settings commands in NMEA mode, and its sync counter.

#include <cstdint>
#include <memory>

namespace gps {
class IfGPSHWAccess;
}

// CMD_UPDATE_PARAM_UART: a UART channel or TARGET_INDEX_ALL. A single channel not below the
// board's UART count, or above 3, answers ERR_UART_CHANNEL_NOT_VALID; so does "all" on a board
// reporting more than four channels, after updating channels 0 to 3.
int ParamUpdateChannelUART(int nBoardNo, int nChannelNo);
// The receiver code 1-7 of the channel's "ReceiverType" property; 0 for none.
unsigned getReceiverType(int boardno, int chn_no);
int UpdateUart(int nBoardNo, int nChannelNo);
int UpdateNMEAMessages(int boardno, int chn_no);
int updateReceiverSettings(int boardno, int chn_no);

// 0, or ERR_INTERNAL_ERROR when the UART refuses the rate.
int setBdRateToHW(int nBoardNo, int chn_no, uint32_t BaudRate);
// Sync counter "none": 0, or ERR_INTERNAL_ERROR.
int setFreeRunning(int nBoardNo, int chn_no);
// The UART's rate rounded down to an "OptionGPSUart" value; std::runtime_error
// "Error adjusting queried UART Baud" when there is none to round to.
uint32_t readAdjustedHWBaudRate(int nBoardNo);
// 0 when the receiver answered at baud_rate within total_to_ms (NMEA output or the answer to
// its test command), ERR_INTERNAL_ERROR when it did not.
int testBaudrate(const std::shared_ptr<gps::IfGPSHWAccess>& receiver, int nBoardNo, int chn_no, uint32_t baud_rate,
                 uint32_t total_to_ms);
// Brings the receiver and the UART to BaudRate: a quick test when *LastBaudrate is already
// BaudRate, else a switch from the last known rate or a search over the candidate rates.
// *LastBaudrate is the rate the receiver last answered at (0: unknown). Blocks the caller,
// bounded by the tests' time-outs.
int setGPSUARTBaudRate(int nBoardNo, int chn_no, uint32_t BaudRate, uint32_t* LastBaudrate);
