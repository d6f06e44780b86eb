#pragma once

// The call traces of the access objects' transfers, named after the operation: the 7-bit
// address and the bus word, then the command or data byte, then the value byte.

#include "qorin_api/log/api_trace.h"

#define QN_I2C_ACCESS_TRACE(dev_addr, clk)                                                                \
    QORIN_TRACE_SCOPE(4, " uint32 dev_addr = 0x{:02X}, uint32 clk = 0x{:08X},", dev_addr, clk)
#define QN_I2C_ACCESS_TRACE_COMMAND(dev_addr, clk, command)                                               \
    QORIN_TRACE_SCOPE(4, " uint32 dev_addr = 0x{:02X}, uint32 clk = 0x{:08X}, uint32 command = 0x{:02X},",  \
                      dev_addr, clk, command)
#define QN_I2C_ACCESS_TRACE_COMMAND_BYTE(dev_addr, clk, command, byte_value)                              \
    QORIN_TRACE_SCOPE(4,                                                                                  \
                      " uint32 dev_addr = 0x{:02X}, uint32 clk = 0x{:08X}, uint32 command = 0x{:02X},"    \
                      " uint32 byte_value = 0x{:02X},",                                                   \
                      dev_addr, clk, command, byte_value)
