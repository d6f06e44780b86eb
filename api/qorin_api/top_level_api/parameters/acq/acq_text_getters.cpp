/*
 * Turns one stored acquisition setting of a board into text. AcqFamily::get opens the trace scope
 * and uses the table row's show value to pick a helper; the helper checks the board number, reads
 * one field through a member pointer and writes sval. Because the check comes first, a refused
 * board number leaves sval as the caller passed it. The board's record is only read here.
 */
#include "qorin_api/top_level_api/parameters/acq/acq_getters.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/PropertyXML/acq_enum_dictionary.h"
#include "qorin_api/top_level_api/parameters/acq/acq_frame.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_support.h"
#include "qorin_api/top_level_api/parameters/acq/acq_setter_steps.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/unit_registry.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdio>
#include <sstream>

using acq_steps::acqRecord;
using acq_steps::boardOutOfRange;

// The entry trace of a board-form getter.
#define ACQ_GETTER_TRACE()                                                                                  \
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),                          \
                      ::uni::log::intItem(" int nTargetNo = %d,", nTargetNo),                           \
                      ::uni::log::TextItem {" std::string sval = '%s',", sval})

namespace acq_text_getters {
namespace {

// Does no range check of its own, so callers must have passed boardOutOfRange first. The reference
// points into the board's live record; nothing is copied.
const BOARD_ACQUISITION_PROP& acqSettingsOf(int nBoardNo)
{
    return acqRecord(nBoardNo).m_acq.AcqProp;
}

int wordText(int nBoardNo, uint32_t BOARD_ACQUISITION_PROP::*field, uint32_t kind, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = EnumToStr_Acq(acqSettingsOf(nBoardNo).*field, kind);
    return ERR_NONE;
}

int floatText(int nBoardNo, float BOARD_ACQUISITION_PROP::*field, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    formatAcqFloat(sval, static_cast<int>(kAcqKindAny), acqSettingsOf(nBoardNo).*field);
    return ERR_NONE;
}

int filterText(int nBoardNo, float BOARD_ACQUISITION_PROP::*field, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return formatFilterValue(sval, acqSettingsOf(nBoardNo).*field);
}

int resolutionText(const PropCall& call, int stream, std::string& sval)
{
    if (boardOutOfRange(call.boardNo()))
        return ERR_BOARD_NOT_FOUND;
    // Only the first entry of the stream's span is used, and a null pointer there is answered like
    // an unknown board.
    const QorinSampleRateEntry* entry = call.board().getSampleRateEntrySpan(stream).first;
    if (entry == nullptr)
        return ERR_BOARD_NOT_FOUND;
    sval = EnumToStr_Acq(entry->resolution, kAcqKindAny);
    // A resolution the dictionary has no word for is still shown, as plain digits: 16 without a
    // word becomes "16".
    if (sval.empty())
        sval = std::to_string(entry->resolution);
    return ERR_NONE;
}

int unsignedText(int nBoardNo, uint32_t BOARD_ACQUISITION_PROP::*field, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = std::to_string(acqSettingsOf(nBoardNo).*field);
    return ERR_NONE;
}

// With specialByName set, a special value is written by formatAcqFloat from its number alone,
// without the unit. Other values, and special ones when the flag is off, go through scalarText.
// Only LimitQuantity rows set the flag.
int scalarValueText(int nBoardNo, Scalar BOARD_ACQUISITION_PROP::*field, bool specialByName, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const Scalar& value = acqSettingsOf(nBoardNo).*field;
    if (specialByName && isSpecialValue(value.value))
        formatAcqFloat(sval, static_cast<int>(kAcqKindAny), value.value);
    else
        sval = scalarText(value);
    return ERR_NONE;
}

int unixTimeText(int nBoardNo, AcqUnixTime BOARD_ACQUISITION_PROP::*field, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const AcqUnixTime& time = acqSettingsOf(nBoardNo).*field;
    // The nanoseconds are padded to nine digits so that their place value survives: 12 s and 5000
    // ns give "12.000005000", not "12.5000". The cast prints the seconds unsigned, so a stored -1
    // appears as 4294967295.
    std::string text =
        fmt::format("{:d}.{:09d}", static_cast<uint32_t>(time.seconds), static_cast<uint32_t>(time.nanoseconds));
    // The decimal point stops the trimming, so zeros of the whole seconds stay: "10.000000000"
    // becomes "10.", and the next step makes it "10.0".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text += '0';
    sval = std::move(text);
    return ERR_NONE;
}

int rateText(int nBoardNo, size_t entry, std::string& sval)
{
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    char text[32];
    // "%G" keeps six significant digits, so 1234567 is shown as 1.23457E+06.
    std::snprintf(text, sizeof text, "%G", static_cast<double>(acqRecord(nBoardNo).m_sample_rates.at(entry).rate));
    sval = text;
    return ERR_NONE;
}

} // namespace
} // namespace acq_text_getters

using namespace acq_text_getters;

// The order of the tests matters: special values are taken out before any numeric comparison.
// Below 1 two significant digits are kept, so 0.456 becomes "0.46"; from 1 upwards the value is
// rounded to a whole number.
int formatFilterValue(std::string& out, float x)
{
    if (isSpecialValue(x)) {
        formatAcqFloat(out, static_cast<int>(kAcqKindAny), x);
    } else if (x < 1.0F) {
        std::ostringstream text;
        text.precision(2);
        text << static_cast<double>(x);
        out = text.str();
    } else if (!std::isfinite(x)) {
        // The stream writes a non-finite value as a word, since rounding it to a whole number
        // would mean nothing.
        std::ostringstream text;
        text << static_cast<double>(x);
        out = text.str();
    } else {
        char text[64];
        // std::round takes halves away from zero, so 2.5 gives "3"; "%.0f" alone would normally
        // give "2". The largest float has 39 digits, which fits the buffer.
        std::snprintf(text, sizeof text, "%.0f", std::round(static_cast<double>(x)));
        out = text;
    }
    return ERR_NONE;
}

int GetACQCLKChainInfo_Str(int nBoardNo, int nTargetNo, std::string& sval)
{
    ACQ_GETTER_TRACE();
    if (boardOutOfRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const AcqClkChain& chain = acqRecord(nBoardNo).m_clk_chain;
    // The clock is padded to eleven characters with four decimals, so 100 is written as "100.0000"
    // with three spaces before it.
    sval = fmt::format("PllClk: {:11.4f} [P: {}; Q: {}; PDiv: {}]; ACQ_SRC_DIV: {}; Skipper: {}", chain.PllClk,
                       chain.P, chain.Q, chain.PDiv, chain.ACQ_SRC_DIV, static_cast<uint32_t>(chain.Skipper));
    return ERR_NONE;
}

// The row's show value must agree with the pointer type held in row.member, otherwise std::get
// throws. nTargetNo goes only into the trace; rows that need an index, Resolution and Rate, take
// it from row.selector.
int32_t AcqFamily::get(const AcqRow& row, int32_t nBoardNo, int32_t nTargetNo, const std::string&, std::string& sval)
{
    using R = BOARD_ACQUISITION_PROP;
    // Changes only the label in the trace: for Rate rows the second number is logged as a channel.
    const char* itemItem = row.show == Show::Rate ? " int nChannelNo = %d," : " int nTargetNo = %d,";
    auto qorinTraceScope = ::uni::log::makeItemTraceScope(
        row.traceLevel != 0 ? row.traceLevel : 4, 0, ::uni::log::SourceLocation {__FILE__, __LINE__, row.trace},
        ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo), ::uni::log::intItem(itemItem, nTargetNo),
        ::uni::log::TextItem {" std::string sval = '%s',", sval});
    switch (row.show) {
    case Show::Word:
        return wordText(nBoardNo, std::get<uint32_t R::*>(row.member), static_cast<uint32_t>(row.words), sval);
    case Show::Number:
        return floatText(nBoardNo, std::get<float R::*>(row.member), sval);
    case Show::Filter:
        return filterText(nBoardNo, std::get<float R::*>(row.member), sval);
    case Show::Count:
        return unsignedText(nBoardNo, std::get<uint32_t R::*>(row.member), sval);
    case Show::Quantity:
    case Show::LimitQuantity:
        return scalarValueText(nBoardNo, std::get<Scalar R::*>(row.member), row.show == Show::LimitQuantity, sval);
    case Show::Resolution:
        return resolutionText(PropCall(nBoardNo), row.selector, sval);
    case Show::UnixTime:
        return unixTimeText(nBoardNo, std::get<AcqUnixTime R::*>(row.member), sval);
    case Show::Rate:
        return rateText(nBoardNo, static_cast<size_t>(row.selector), sval);
    default:
        return ERR_INTERNAL_ERROR;
    }
}
