#pragma once

// The steps of the board reset that touch the board's buses. Each takes the locks of its bus
// (see qorin::AllCanLocks and qorin::UartLock), so the reset is serialised against CAN and UART
// exports in other threads; the caller may hold the global API mutex, and must hold no CAN or
// UART mutex.

// Stops the board's started CAN channels and closes CAN, then stops and closes its DMA UART.
// The CAN close result is not used; the others are logged and folded with combineResult.
int closeBoardBuses(int nBoardNo);

// Sends the board's "GPSReceiverInit" lines (group "AcqProp", property "Timing"), each framed
// by the board's GPS command builder, over UART channel 0; nothing is sent on simulated
// boards. 0 for a board without UART channels or without the list; ERR_INTERNAL_ERROR without
// a GPS command builder. The UART is closed again afterwards.
int InitGPSReceiver(int nBoardNo);
