#pragma once

// Code 53 (CMD_GPS_RECEIVER_RESET): sends the board's "GPSReset" lines (group "AcqProp",
// property "Timing"), each followed by "\n\r", over UART channel 0, opening and starting the
// DMA UART for it and closing it afterwards. Holds dmaUartMutex from the open to the close.
// ERROR_OPTIONGPS_NOT_VALID without "GPSReset"; a failing line is folded into the result.
int CmdSetResetGPS(int boardno, int cmdid, int notused);
