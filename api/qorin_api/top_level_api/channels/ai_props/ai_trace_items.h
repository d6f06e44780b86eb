#pragma once

// The entry traces of the AI channel property functions: one argument list per parameter list,
// shared by every function of that list. Setters and engines trace at level 3, getters and
// helpers at level 4, which writes nothing unless the function logs a message.
//
//   QORIN_AI_TRACE(listB, 4, nBoardNo, nChannelNo, sval);
//
// opens the scope `qorinTraceScope` of the enclosing function, which its messages carry.

#include "qorin_api/log/api_trace.h"

#include <string>

namespace ai_trace {

using uni::log::ApiTraceScope;
using uni::log::CStringItem;
using uni::log::FormatItem;
using uni::log::IntPointerItem;
using uni::log::RecordItem;
using uni::log::SourceLocation;
using uni::log::TextItem;
using uni::log::TraceItemsTag;

inline FormatItem<int> boardNo(int nBoardNo)
{
    return uni::log::intItem(" int nBoardNo = %d,", nBoardNo);
}
inline FormatItem<int> channelNo(int nChannelNo)
{
    return uni::log::intItem(" int nChannelNo = %d,", nChannelNo);
}
inline FormatItem<int> polarity(int ePolarity)
{
    return uni::log::intItem(" int ePolarity = %d,", ePolarity);
}
// The record is never printed.
inline RecordItem channelRecord()
{
    return {" BOARD_AI_CHANNEL_PROP AiChnProp = {...},"};
}
inline TextItem sval(const std::string& value)
{
    return {" std::string sval = '%s',", value};
}
inline CStringItem item(const char* pcItem)
{
    return {" char* pcItem = '%s' (0x%p),", " char* pcItem = %s (0x%p),", pcItem};
}
inline CStringItem constItem(const char* pcItem)
{
    return {" const char* pcItem = '%s' (0x%p),", " const char* pcItem = %s (0x%p),", pcItem};
}
inline CStringItem string(const char* String)
{
    return {" const char* String = '%s' (0x%p),", " const char* String = %s (0x%p),", String};
}
inline CStringItem feature(const char* szFeature)
{
    return {" const char* szFeature = '%s' (0x%p),", " const char* szFeature = %s (0x%p),", szFeature};
}
inline IntPointerItem rawAdc(const int* RawADC)
{
    return {" int* RawADC = %d (0x%p),", " int* RawADC = %s (0x%p),", RawADC};
}
inline IntPointerItem limLow(const int* LimLow)
{
    return {" int* LimLow = %d (0x%p),", " int* LimLow = %s (0x%p),", LimLow};
}
inline IntPointerItem limHigh(const int* LimHigh)
{
    return {" int* LimHigh = %d (0x%p),", " int* LimHigh = %s (0x%p),", LimHigh};
}

using Int = FormatItem<int>;

// A: record setters and engines.
using ListA = ApiTraceScope<Int, Int, RecordItem>;
inline ListA listA(int level, const SourceLocation& where, int nBoardNo, int nChannelNo)
{
    return {level, 0, where, TraceItemsTag {}, boardNo(nBoardNo), channelNo(nChannelNo), channelRecord()};
}

// B: getters of call form 1.
using ListB = ApiTraceScope<Int, Int, TextItem>;
inline ListB listB(int level, const SourceLocation& where, int nBoardNo, int nChannelNo, const std::string& value)
{
    return {level, 0, where, TraceItemsTag {}, boardNo(nBoardNo), channelNo(nChannelNo), sval(value)};
}

// C: helpers of one channel.
using ListC = ApiTraceScope<Int, Int>;
inline ListC listC(int level, const SourceLocation& where, int nBoardNo, int nChannelNo)
{
    return {level, 0, where, TraceItemsTag {}, boardNo(nBoardNo), channelNo(nChannelNo)};
}

// D: getters of call form 2.
using ListD = ApiTraceScope<Int, Int, CStringItem, TextItem>;
inline ListD listD(int level, const SourceLocation& where, int nBoardNo, int nChannelNo, const char* pcItem,
                   const std::string& value)
{
    return {level, 0, where, TraceItemsTag {}, boardNo(nBoardNo), channelNo(nChannelNo), item(pcItem), sval(value)};
}

// E: setters that take their value text.
using ListE = ApiTraceScope<Int, Int, CStringItem>;
inline ListE listE(int level, const SourceLocation& where, int nBoardNo, int nChannelNo, const char* String)
{
    return {level, 0, where, TraceItemsTag {}, boardNo(nBoardNo), channelNo(nChannelNo), string(String)};
}

// F: a limit-monitor reading.
using ListF = ApiTraceScope<Int, Int, Int, IntPointerItem>;
inline ListF listF(int level, const SourceLocation& where, int nBoardNo, int nChannelNo, int ePolarity,
                   const int* RawADC)
{
    return {level, 0, where, TraceItemsTag {}, boardNo(nBoardNo), channelNo(nChannelNo), polarity(ePolarity),
            rawAdc(RawADC)};
}

// G: the limit-monitor thresholds.
using ListG = ApiTraceScope<Int, Int, Int, IntPointerItem, IntPointerItem>;
inline ListG listG(int level, const SourceLocation& where, int nBoardNo, int nChannelNo, int ePolarity,
                   const int* LimLow, const int* LimHigh)
{
    return {level, 0,          where, TraceItemsTag {}, boardNo(nBoardNo), channelNo(nChannelNo), polarity(ePolarity),
            limLow(LimLow), limHigh(LimHigh)};
}

// H: a channel feature question.
using ListH = ApiTraceScope<Int, Int, CStringItem>;
inline ListH listH(int level, const SourceLocation& where, int nBoardNo, int nChannelNo, const char* szFeature)
{
    return {level, 0, where, TraceItemsTag {}, boardNo(nBoardNo), channelNo(nChannelNo), feature(szFeature)};
}

// J: the offset test requests.
using ListJ = ApiTraceScope<Int, Int>;
inline ListJ listJ(int level, const SourceLocation& where, int BoardNo, int ChannelNo)
{
    return {level,
            0,
            where,
            TraceItemsTag {},
            uni::log::intItem(" int BoardNo = %d,", BoardNo),
            uni::log::intItem(" int ChannelNo = %d,", ChannelNo)};
}

// K: check results by the target's numbers.
using ListK = ApiTraceScope<Int, Int, TextItem>;
inline ListK listK(int level, const SourceLocation& where, int nTarget, int nSubTarget, const std::string& value)
{
    return {level,
            0,
            where,
            TraceItemsTag {},
            uni::log::intItem(" int nTarget = %d,", nTarget),
            uni::log::intItem(" int nSubTarget = %d,", nSubTarget),
            sval(value)};
}

// L: getters of call form 4.
using ListL = ApiTraceScope<Int, Int, CStringItem, TextItem>;
inline ListL listL(int level, const SourceLocation& where, int targetNo, int subTargetNo, const char* pcItem,
                   const std::string& value)
{
    return {level,
            0,
            where,
            TraceItemsTag {},
            uni::log::intItem(" int Target.nNo = %d,", targetNo),
            uni::log::intItem(" int SubTarget.nNo = %d,", subTargetNo),
            constItem(pcItem),
            sval(value)};
}

// V: no parameters.
using ListV = ApiTraceScope<>;
inline ListV listV(int level, const SourceLocation& where)
{
    return {level, 0, where, TraceItemsTag {}};
}

} // namespace ai_trace

// Opens the trace scope of the enclosing function with one of the lists above.
#define QORIN_AI_TRACE(list, traceLevel, ...)                                                            \
    auto qorinTraceScope = ::ai_trace::list(traceLevel, QORIN_SOURCE_LOCATION __VA_OPT__(, ) __VA_ARGS__)
