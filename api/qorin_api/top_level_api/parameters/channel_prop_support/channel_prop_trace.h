#pragma once

// The entry trace of the channel property setters and getters: board and channel, then the
// function's further arguments, in the call trace's texts. Opens the scope `qorinTraceScope`.

#include "qorin_api/log/api_trace.h"

#define QN_CHANNEL_PROP_TRACE(traceLevel, nBoardNo, nChannelNo, ...)                                                  \
    QORIN_TRACE_ITEMS(traceLevel, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),                               \
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo) __VA_OPT__(, ) __VA_ARGS__)

// A getter's, with the output text as it arrives.
#define QN_CHANNEL_GETTER_TRACE(nBoardNo, nChannelNo, sval)                                                           \
    QN_CHANNEL_PROP_TRACE(4, nBoardNo, nChannelNo, ::uni::log::TextItem {" std::string sval = '%s',", sval})
