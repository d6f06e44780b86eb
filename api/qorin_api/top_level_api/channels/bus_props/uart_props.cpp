/*
 * Stores and reads the UART properties of a board as numbered 32-bit words in its device record.
 * The text setters turn their text into a number and hand it on. Values for single properties then
 * go through one common routine, which checks board, channel, the not-used mark and the values
 * listed in the property document before it writes. Setting the mode comes first in practice: it
 * loads the defaults of that mode and marks the words the mode does not have as not used, and a
 * marked word refuses later writes. The NMEA sentence setters find their word through a table of
 * names.
 */
#include "qorin_api/top_level_api/channels/bus_props/uart_props.h"

#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_trace.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <strings.h>

namespace uart_props_detail {

using namespace bus_prop_access;
using namespace channelpropuart;
using UartRecord = BOARD_UART_CHANNEL_PROP_EX;

// Capped at the size of the record array, so that a count taken from here never leads past it. The
// board must have been checked before, because its record is read right away.
int32_t channelCount(int32_t nBoardNo)
{
    return std::min(deviceRecord(nBoardNo)->m_channel_counts.uart, kBusChannelRecords);
}

// Narrower than the next test: on a board with two channels, index 2 fails here but passes
// inRecords. The baud rate functions use this one and answer with ERR_INVALID_CHANNEL_NO.
bool channelInRange(int32_t nBoardNo, int32_t nChannelNo)
{
    return nChannelNo >= 0 && nChannelNo < channelCount(nBoardNo);
}

// The records hold four channels whatever a document describes.
bool inRecords(int32_t nChannelNo)
{
    return nChannelNo >= 0 && nChannelNo < kBusChannelRecords;
}

// Returns a reference into the record, so assigning to it changes the channel at once. Neither
// index is tested here; callers check board and channel first.
int32_t& uartWord(int32_t nBoardNo, int32_t nChannelNo, size_t index)
{
    return deviceRecord(nBoardNo)->m_uart_channels[static_cast<size_t>(nChannelNo)].words[index];
}

// The common setter: not-used uartWord, the mode's node (the channel's for "Used"), the element
// test, the store.
struct UartMember {
    size_t index;
    const char* node;
    int32_t notUsed; // 0: no such check
    int32_t notValid;
    // True looks the node up under the channel, false under its mode.
    bool ofChannel;
};

// The order of the checks decides which code the caller sees: board, channel, not used, missing
// node, value not listed. Every refusal returns before the store, so the old word survives it.
int32_t setUartMember(const UartMember& m, int32_t nBoardNo, int32_t nChannelNo, uint32_t value)
{
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (!inRecords(nChannelNo))
        return ERR_UART_CHANNEL_NOT_VALID;
    int32_t& field = uartWord(nBoardNo, nChannelNo, m.index);
    // A word gets this mark when a mode is loaded that lacks the property. Testing it before the
    // node lookup gives the caller the property's own code and not an internal error.
    if (m.notUsed != 0 && field == kParamNotUsed)
        return m.notUsed;
    const Prop::Property* node = m.ofChannel ? channelNode(nBoardNo, nChannelNo, PropChannelUART, m.node)
                                             : modeNode(nBoardNo, nChannelNo, PropChannelUART, m.node);
    // The word is in use but the document does not describe it, so the two disagree. This is
    // logged, unlike a value that is simply not listed.
    if (node == nullptr) {
        QORIN_LOG_ERROR("Property not found");
        return ERR_INTERNAL_ERROR;
    }
    if (!listed(*node, value))
        return m.notValid;
    // The cast keeps all 32 bits, and the baud rate getter casts back to unsigned when it reads
    // the word.
    field = static_cast<int32_t>(value);
    return 0;
}

// The mode's defaults, in this order.
struct UartDefault {
    const char* node;
    size_t index;
};

// The numbers are positions in the channel's words. Words without an entry, such as word 0 for
// "Used", keep their value when a mode is loaded.
constexpr std::array<UartDefault, 20> kUartDefaults {{
    {uartbaudrate, 2},        {uartsynccounter, 7},     {uartreceiverdynamic, 8}, {uartpositionsmoothing, 9},
    {uartsbas, 10},           {uartvelocitytype, 11},   {uartzda_msg, 12},        {uartzda_updaterate, 13},
    {uartgga_msg, 14},        {uartgga_updaterate, 15}, {uartgll_msg, 16},        {uartgll_updaterate, 17},
    {uartgsa_msg, 18},        {uartgsa_updaterate, 19}, {uartgsv_msg, 20},        {uartgsv_updaterate, 21},
    {uartrmc_msg, 22},        {uartrmc_updaterate, 23}, {uartvtg_msg, 24},        {uartvtg_updaterate, 25},
}};

struct Sentence {
    const char* enable;
    const char* rate;
    size_t enableIndex; // the rate follows it
};

// With gsv at 20 its rate is word 21, matching the entries in kUartDefaults. A sentence added here
// needs its two entries there as well, or its words would not follow the mode.
constexpr std::array<Sentence, 7> kSentences {{
    {uartzda_msg, uartzda_updaterate, 12},
    {uartgga_msg, uartgga_updaterate, 14},
    {uartgll_msg, uartgll_updaterate, 16},
    {uartgsa_msg, uartgsa_updaterate, 18},
    {uartgsv_msg, uartgsv_updaterate, 20},
    {uartrmc_msg, uartrmc_updaterate, 22},
    {uartvtg_msg, uartvtg_updaterate, 24},
}};

// The flag selects which of the two names is compared, so a message name is never taken for a rate
// name. The whole name must match, in any letter case. The result points into the constant table,
// or is null for an unknown name.
const Sentence* sentenceOf(const std::string& name, bool rate)
{
    for (const Sentence& s : kSentences)
        if (strcasecmp(name.c_str(), rate ? s.rate : s.enable) == 0)
            return &s;
    return nullptr;
}

// Digits with an optional sign and nothing else, at most 32 bits; a minus negates modulo 2^32.
bool strictUnsigned(const std::string& text, uint32_t* out)
{
    std::string_view digits = text;
    // The sign is remembered and applied at the end by unsigned subtraction, so "-9600" becomes
    // 4294957696. The list of rates decides later whether such a number is acceptable.
    const bool negative = !digits.empty() && digits.front() == '-';
    // std::from_chars takes no plus sign, and no minus for an unsigned type, so a single sign is
    // removed here.
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
        digits.remove_prefix(1);
    // Refuses an empty text, a sign alone and a second sign as in "+-5".
    if (digits.empty() || digits.front() < '0' || digits.front() > '9')
        return false;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end must be the end of the text: "115200 " stops at the blank and "0x1C200" at the x.
    // "4294967296" is one more than 32 bits hold and comes back as a range error.
    if (error != std::errc {} || end != digits.data() + digits.size())
        return false;
    *out = negative ? 0U - value : value;
    return true;
}

// A whole number of Hz written with a frequency unit ("38.4 kHz"), taken as a bare number
// would be: a negative one modulo 2^32. False for another text, a fraction of a Hz, a value
// beyond 32 bits and any other unit.
bool baudRateWithUnit(const std::string& text, uint32_t* out)
{
    if (parseScalar(text.c_str(), nullptr).unit == UNIT_INVALID)
        return false; // a bare number is read strictly, a blank behind it refused
    // The prefix is resolved here: "115.2 kHz" becomes 115200. A unit that is no frequency, such
    // as kV, gives no value.
    const std::optional<float> hertz = parseNumberIn(text.c_str(), bus_prop_access::kHertz);
    // Rounding must change nothing, which refuses 9600.5. The bound of 2^32 also stops infinity,
    // and it has to come before the conversion below, because converting a float beyond the range
    // of the integer type is undefined.
    if (!hertz || std::nearbyint(*hertz) != *hertz || !(std::fabs(*hertz) < 4294967296.0F))
        return false;
    // The magnitude is converted without its sign, since a negative float has no defined
    // conversion to an unsigned type either. The sign is put back in the next step.
    const auto magnitude = static_cast<uint32_t>(std::fabs(*hertz));
    *out = *hertz < 0.0F ? 0U - magnitude : magnitude;
    return true;
}

} // namespace uart_props_detail

using namespace uart_props_detail;

// Of the passed record, only the mode word matters. The mode must exist in the document for this
// channel before anything is written, so an unknown mode leaves the old mode and its words in
// place.
int32_t SetChannelPropUARTMode(int32_t nBoardNo, int32_t nChannelNo, BOARD_UART_CHANNEL_PROP_EX ChnProp)
{
    const uint32_t mode = static_cast<uint32_t>(ChnProp.words[QorinUartChannelBlock::kMode]);
    const char* name = EnumToStr_UART(mode, kUartKindMode);
    if (prop_util::getChannelModeProperties(properties(nBoardNo), nChannelNo, PropChannelUART, name) == nullptr)
        return ERROR_UART_MODE_NOT_VALID;
    // The document may describe more channels than the record holds, so finding the mode does not
    // yet prove that the index fits.
    if (!inRecords(nChannelNo))
        return ERR_UART_CHANNEL_NOT_VALID;
    // Once the mode is stored the call counts as done: the result of loading the defaults is
    // dropped and 0 is returned.
    uartWord(nBoardNo, nChannelNo, QorinUartChannelBlock::kMode) = static_cast<int32_t>(mode);
    (void)SetChannelPropUARTDefault(nBoardNo, nChannelNo, ChnProp);
    return 0;
}

int32_t SetChannelPropUARTMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)
{
    UartRecord requested {};
    // The text becomes a code here and the code becomes a name again in the next function, so
    // "nmea" turns into 2 and is looked up as "NMEA".
    requested.words[QorinUartChannelBlock::kMode] = static_cast<int32_t>(StrToEnum_UART(value.c_str(), kUartKindMode));
    return SetChannelPropUARTMode(nBoardNo, nChannelNo, requested);
}

// Writes the words directly, without the not-used test or the list of allowed values. This is how
// a word marked by one mode comes back into use under another.
int32_t SetChannelPropUARTDefault(int32_t nBoardNo, int32_t nChannelNo, BOARD_UART_CHANNEL_PROP_EX ChnProp)
{
    QN_CHANNEL_PROP_TRACE(3, nBoardNo, nChannelNo,
                          ::uni::log::RecordItem {" BOARD_UART_CHANNEL_PROP_EX ChnProp = {...},"});
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    Prop::Board* document = properties(nBoardNo);
    if (document == nullptr || !inRecords(nChannelNo))
        return -1;
    // The mode is taken from the passed record and not from the stored word, so the caller has to
    // pass the mode it has just set.
    const char* name = EnumToStr_UART(static_cast<uint32_t>(ChnProp.words[QorinUartChannelBlock::kMode]), kUartKindMode);
    const PropertyMap* mode = prop_util::getChannelModeProperties(document, nChannelNo, PropChannelUART, name);
    if (mode == nullptr) {
        QORIN_LOG_ERROR("Mode not found");
        return -1;
    }
    // A property the mode lacks leaves the not-used mark in its word: after switching from NMEA to
    // Raw, word 14 for GGA is marked and its setter answers with a warning.
    for (const UartDefault& entry : kUartDefaults)
        loadDefaultWord(*mode, entry.node, uartWord(nBoardNo, nChannelNo, entry.index), "RUDAK");
    return 0;
}

int32_t SetChannelPropUARTBaudRate(int32_t board_no, int32_t channel_no, uint32_t baud_rate)
{
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int board_no = %d,", board_no),
                      ::uni::log::intItem(" int channel_no = %d,", channel_no),
                      ::uni::log::intItem(" uint32 baud_rate = %d,", static_cast<int32_t>(baud_rate)));
    if (!boardInRange(board_no))
        return ERR_BOARD_NOT_FOUND;
    // Stricter than the test inside setUartMember, which would let a channel through that the
    // board does not have.
    if (!channelInRange(board_no, channel_no))
        return ERR_INVALID_CHANNEL_NO;
    constexpr UartMember kBaudRate {QorinUartChannelBlock::kBaudRate, uartbaudrate, ERROR_UART_BAUD_RATE_NOT_USED,
                                ERROR_UART_BAUD_RATE_NOT_VALID, false};
    return setUartMember(kBaudRate, board_no, channel_no, baud_rate);
}

int32_t SetChannelPropUARTBaudRate_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& String)
{
    uint32_t rate = 0;
    // A bare number is tried first and a number with a unit second, so "9600" and "9.6 kHz" end in
    // the same rate. If neither fits, the text is refused before board and channel are looked at.
    if (!strictUnsigned(String, &rate) && !baudRateWithUnit(String, &rate))
        return ERR_PARAM_INVALID;
    return SetChannelPropUARTBaudRate(nBoardNo, nChannelNo, rate);
}

int32_t GetChannelPropUARTBaudRate_Str(int32_t board_no, int32_t channel_no, std::string& val)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int board_no = %d,", board_no),
                      ::uni::log::intItem(" int channel_no = %d,", channel_no),
                      ::uni::log::TextItem {" std::string val = '%s',", val});
    if (!boardInRange(board_no))
        return ERR_BOARD_NOT_FOUND;
    (void)PropCall(board_no).board(); // std::runtime_error without the board manager
    if (!channelInRange(board_no, channel_no))
        return ERR_INVALID_CHANNEL_NO;
    // The value is printed as unsigned and without a special case for the not-used mark, which
    // therefore shows as 2147482624.
    val = std::to_string(static_cast<uint32_t>(uartWord(board_no, channel_no, QorinUartChannelBlock::kBaudRate)));
    return 0;
}

// The macro uses the names of the surrounding function's parameters, so a function that uses it
// must call them nBoardNo, nTargetNo and sTarget.
#define QN_UART_SENTENCE_TRACE()                                                                                       \
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),                                        \
                      ::uni::log::intItem(" int nTargetNo = %d,", nTargetNo),                                          \
                      ::uni::log::TextItem {" std::string sTarget = '%s',", sTarget},                                  \
                      ::uni::log::RecordItem {" BOARD_UART_CHANNEL_PROP_EX ChnProp = {...},"})

// The caller puts the new value into the word that belongs to the named sentence, 14 for
// "gga_msg", and only that word of the record is read. The name is resolved before the channel is
// checked, so an unknown name wins over a bad channel.
int32_t SetChannelPropUARTNMEMsg(int32_t nBoardNo, int32_t nTargetNo, const std::string& sTarget,
                                 const BOARD_UART_CHANNEL_PROP_EX* ChnProp)
{
    QN_UART_SENTENCE_TRACE();
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const Sentence* s = sentenceOf(sTarget, false);
    if (s == nullptr)
        return ERR_TARGET_UNKNOWN;
    // The not-used code is a warning by name, yet nothing is stored when it is returned.
    const UartMember member {s->enableIndex, s->enable, WARNING_UART_NMEAMSG_NOT_USED, ERROR_UART_NMEAMSG_NOT_VALID, false};
    return setUartMember(member, nBoardNo, nTargetNo, static_cast<uint32_t>(ChnProp->words[s->enableIndex]));
}

int32_t SetChannelPropUARTNMEMsgUpdateRate(int32_t nBoardNo, int32_t nTargetNo, const std::string& sTarget,
                                           const BOARD_UART_CHANNEL_PROP_EX* ChnProp)
{
    QN_UART_SENTENCE_TRACE();
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const Sentence* s = sentenceOf(sTarget, true);
    if (s == nullptr)
        return ERR_TARGET_UNKNOWN;
    // Adding one moves from the message word to the rate word, so "gga_updaterate" uses word 15.
    // The same offset has to be used when the value is read from the record below.
    const UartMember member {s->enableIndex + 1, s->rate, WARNING_UART_NMEAUPDATERATE_NOT_USED,
                         ERROR_UART_NMEAUPDATERATE_NOT_VALID, false};
    return setUartMember(member, nBoardNo, nTargetNo, static_cast<uint32_t>(ChnProp->words[s->enableIndex + 1]));
}

// The list is emptied first, so a refusal in this function does not leave indices from an earlier
// call behind.
int32_t GetUartChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo)
{
    out->clear();
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // The group index and -1 are turned away before the shared helper sees them, each with its own
    // code. The helper then handles a single channel or all of them: two UARTs give 0 and 1, and
    // none gives an empty list with result 0.
    if (nChannelNo == TARGET_INDEX_GROUP)
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    if (nChannelNo == -1)
        return ERR_UART_CHANNEL_NOT_VALID;
    return busChannelList(out, nBoardNo, nChannelNo, deviceRecord(nBoardNo)->m_channel_counts.uart,
                          ERR_UART_CHANNEL_NOT_VALID);
}
