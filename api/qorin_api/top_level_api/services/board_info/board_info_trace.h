#pragma once

// The trace scopes of the board-info handlers: each opens one with its own name and its
// arguments as the C library's printf formats print them. Level 4 writes no entry line; the
// entry text then prefixes the first message the handler logs.

#include "qorin_api/log/api_trace.h"

// A board-form getter (nBoardNo, nChannelNo, sval).
#define QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval)                                                 \
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),                            \
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo),                           \
                      (::uni::log::TextItem {" std::string sval = '%s',", sval}))

// A board-form setter (nBoardNo, nChannelNo, value text).
#define QN_BOARD_SETTER_TRACE(nBoardNo, nChannelNo, value)                                                \
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),                            \
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo),                           \
                      (::uni::log::CStringItem {" const char* String = '%s' (0x%p),",                      \
                                                " const char* String = %s (0x%p),", (value).c_str()}))

// A target-form getter (tgt, stgt, pcTarget, sval).
#define QN_TARGET_GETTER_TRACE(tgt, stgt, pcTarget, sval)                                                 \
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int tgt.nNo = %d,", (tgt).nNo),                            \
                      ::uni::log::intItem(" int stgt.nNo = %d,", (stgt).nNo),                             \
                      (::uni::log::CStringItem {" const char* pcTarget = '%s' (0x%p),",                    \
                                                " const char* pcTarget = %s (0x%p),", (pcTarget).c_str()}), \
                      (::uni::log::TextItem {" std::string sval = '%s',", sval}))
