#include "qorin_api/top_level_api/channels/sim_props/qorin_system_sim_props.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/top_level_api/parameters/param_text/split_string.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_document.h"

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <pugixml.hpp>

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <utility>
#include <vector>

namespace qorin_system_sim_props {

constexpr PropHandlerSlot kSetter {4, kListRefused, nullptr, kListRefused, nullptr, &SetQorinSystemSim_Str};
constexpr PropHandlerSlot kGetter {4, kListRefused, nullptr, kListRefused, nullptr, &GetQorinSystemSim_Str};

constexpr std::array<PropHandlerEntry, 2> kSimPropTable {{
    {kSetter, kGetter, "", false, true},
    {},
}};

constexpr uint64_t kSingleChannel = uint64_t {1} << 32;

// The longest answer of a query: as long as the longest reply of the node's command connection.
constexpr size_t kMaxAnswerBytes = size_t {16} << 20;
// A word of the pattern memory prints at least as <data_word offset="XXXXXXXX">XXXXXXXX</data_word>.
constexpr size_t kLeastTableWordBytes = 49;

std::vector<std::string> splitItem(const std::string& text)
{
    std::vector<std::string> parts;
    SplitString(text, "/", parts, true);
    return parts;
}

const char* orNa(const char* text)
{
    return text != nullptr ? text : "*NA*";
}

// The "board" attribute: a whole decimal int with an optional sign.
std::optional<int> wholeInt(const char* text)
{
    if (text == nullptr || *text == '\0' || std::isspace(static_cast<unsigned char>(*text)))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// -1 for a text that does not read as a hexadecimal int.
int hexClock(const char* text)
{
    std::istringstream stream(text);
    int value = -1;
    if (!(stream >> std::hex >> value))
        return -1;
    return value;
}

int handleSimBehaviour(const std::string& cmd, const std::string& mode)
{
    QORIN_TRACE_SCOPE(4, " const char* cmd = '{}' (0x{}), const char* mode = '{}' (0x{}),", cmd,
                      static_cast<const void*>(cmd.c_str()), mode, static_cast<const void*>(mode.c_str()));
    const std::vector<std::string> parts = splitItem(cmd);
    if (parts.empty())
        return ERR_PARAM_INVALID;
    const std::optional<int> board = parseKeywordNumber(parts[0], "BoardId");
    if (!board)
        return ERR_PARAM_INVALID;
    if (*board < 0)
        return ERR_BOARD_NO_NOT_VALID;
    pugi::xml_document document;
    if (!document.load_string(mode.c_str()))
        return ERR_INTERNAL_ERROR;
    // The channel element must be there: an item of the board alone selects nothing.
    if (parts.size() < 2)
        return ERR_PARAM_INVALID;
    uint64_t selector = 0;
    if (parts[1] != "CANFDALL") {
        const std::optional<int> channel = parseKeywordNumber(parts[1], "CANFD");
        if (!channel || *channel < 0)
            return ERR_PARAM_INVALID;
        selector = static_cast<uint64_t>(*channel) | kSingleChannel;
    }
    sim::QorinSystemSim& simulator = *sim::QorinSystemSim::instance();
    // A simulated board without CAN simulation has no controller to configure.
    if (simulator.getCANSim(*board) == nullptr)
        return ERR_INTERNAL_ERROR;
    return static_cast<int>(simulator.applyCanSimBehaviour(*board, selector, document.document_element()));
}

int handle1WireDevice(const std::string& cmd, const std::string& mode)
{
    QORIN_TRACE_SCOPE(4, " const char* cmd = '{}' (0x{}), const char* mode = '{}' (0x{}),", cmd,
                      static_cast<const void*>(cmd.c_str()), mode, static_cast<const void*>(mode.c_str()));
    const std::vector<std::string> parts = splitItem(cmd);
    if (parts.empty())
        return ERR_PARAM_INVALID;
    sim::QorinSystemSim& simulator = *sim::QorinSystemSim::instance();
    if (parts.size() == 1)
        return simulator.setSimParameter(parts[0], mode);
    const std::optional<int> board = parseKeywordNumber(parts[0], "BoardId");
    const std::optional<int> channel = parseKeywordNumber(parts[1], "AI");
    if (!board || !channel)
        return ERR_PARAM_INVALID;
    int result = CheckBoardNoAvailable(*board);
    if (result == ERR_NONE && (*channel < 0 || *channel >= PropCall(*board).board().getAiChannelCount()))
        result = ERR_AI_CHANNEL_NOT_VALID;
    if (result != ERR_NONE) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
        return result;
    }
    const uint32_t status = boost::algorithm::istarts_with(mode, "SNX")
                                ? simulator.setOneWireDevice(*board, *channel, mode)
                                : simulator.setOneWireDevices(*board, *channel, mode);
    // A TEDS file that cannot be used is the file's fault, not the channel's.
    if (status == static_cast<uint32_t>(ERROR_XML_FILE_NOT_FOUND))
        return ERROR_XML_FILE_NOT_FOUND;
    return status == ApiSuccess ? ERR_NONE : ERR_AI_CHANNEL_NOT_VALID;
}

struct Query {
    pugi::xml_node root;
    int board = 0;
};

// The answer element of a sub-simulator query, written into document.
int answerQuery(const Query& query, sim::QorinSystemSim& simulator, pugi::xml_document& document, pugi::xml_node& answer)
{
    const std::string name = query.root.name();
    const pugi::xml_node root = query.root;
    auto has = [&root](const char* attribute) { return !root.attribute(attribute).empty(); };
    if (name == "i2c") {
        if (!has("address") || !has("clock"))
            return ERR_INTERNAL_ERROR;
        const unsigned address = root.attribute("address").as_uint();
        const int clock = hexClock(root.attribute("clock").value());
        if ((address & 0xFF) == 0 || clock == -1)
            return ERR_INTERNAL_ERROR;
        // Also a chip behind a multiplexer, on the channel the multiplexer has enabled.
        for (const auto& device : simulator.i2cDevicesOnBus(query.board, static_cast<uint32_t>(clock))) {
            if (device != nullptr && (answer = device->reachedToXml(static_cast<uint8_t>((address & 0xFF) >> 1), document)))
                return ERR_NONE;
        }
        return ERR_INTERNAL_ERROR;
    }
    if (name == "iircoefficients" || name == "fircoefficients" || name == "cansim") {
        if (!has("channels") || root.attribute("channels").as_uint() == 0)
            return ERR_INTERNAL_ERROR;
        const uint32_t channels = root.attribute("channels").as_uint();
        if (name == "iircoefficients") {
            auto* iir = simulator.getIIRSim(query.board);
            if (iir == nullptr)
                return ERR_INTERNAL_ERROR;
            answer = iir->exportState(document.append_child("IIRCoefficients"), channels);
        } else if (name == "fircoefficients") {
            auto* fir = simulator.getFIRSim(query.board);
            if (fir == nullptr)
                return ERR_INTERNAL_ERROR;
            answer = fir->exportState(document.append_child("FIRCoefficients"), channels);
        } else {
            const auto can = simulator.getCANSim(query.board);
            if (can == nullptr)
                return ERR_INTERNAL_ERROR;
            answer = can->exportState(document.append_child("CANSim"), channels);
        }
        return ERR_NONE;
    }
    if (name == "qorinsubconfigregisters") {
        auto* subConfig = simulator.getSubConfigSim(query.board);
        if (!has("channel") || subConfig == nullptr)
            return ERR_INTERNAL_ERROR;
        answer = subConfig->exportState(document.append_child("QorinSubConfigRegisters"),
                                        root.attribute("channel").as_int());
        return ERR_NONE;
    }
    if (name == "mcu") {
        const auto mcu = simulator.getMCUModel(query.board);
        if (mcu == nullptr)
            return ERR_INTERNAL_ERROR;
        answer = document.append_child("MCU");
        mcu->toXml(answer);
        return ERR_NONE;
    }
    if (name == "aoampgenparameter") {
        auto* ampGen = simulator.getAOAmpGenSim(query.board);
        if (!has("channel") || ampGen == nullptr)
            return ERR_INTERNAL_ERROR;
        const bool includeTable = root.attribute("include_lut").as_bool();
        // The memory's words, counted before one is printed: a memory laid out large prints far
        // more than an answer carries.
        if (includeTable && ampGen->lookUpTable().size() > kMaxAnswerBytes / kLeastTableWordBytes)
            return ERROR_BUFFER_TOO_SMALL;
        answer = ampGen->exportState(document.append_child("AOAmpGenParameterSim"),
                                     root.attribute("channel").as_uint(), includeTable);
        return ERR_NONE;
    }
    return ERR_TARGET_UNKNOWN;
}

bool isQueryName(const std::string& name)
{
    static constexpr std::array<const char*, 7> names {"i2c",    "iircoefficients",   "fircoefficients", "qorinsubconfigregisters",
                                                       "mcu",    "aoampgenparameter", "cansim"};
    for (const char* known : names) {
        if (name == known)
            return true;
    }
    return false;
}

} // namespace qorin_system_sim_props

using namespace qorin_system_sim_props;

std::optional<int> parseKeywordNumber(const std::string& element, const std::string& keyword)
{
    std::string text = boost::algorithm::to_upper_copy(element);
    const std::string key = boost::algorithm::to_upper_copy(keyword);
    if (const size_t at = text.find(key); at != std::string::npos)
        text.erase(at, key.size());
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    if (end == start || errno != 0 || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

int32_t SetQorinSystemSim_Str(const TargetPart& board, const TargetPart& item, const std::string& name,
                              const std::string& value)
{
    (void)board;
    QORIN_TRACE_SCOPE(4, " const char* Item = '{}', const char* Var = '{}',", name, value);
    const std::vector<std::string> parts = splitItem(item.written);
    if (parts.empty())
        return ERR_PARAM_INVALID;
    if (parts.back() == "SimBehaviour")
        return handleSimBehaviour(name, value);
    if (parts.back() == "1WireDevice")
        return handle1WireDevice(name, value);
    return ERR_PARAM_INVALID;
}

int32_t GetQorinSystemSim_Str(const TargetPart&, const TargetPart&, const std::string& name, std::string& out)
{
    if (!sim::QorinSystemSim::hasInstance())
        return ERR_INTERNAL_ERROR;
    // A policy's name reads back its value; no name of a policy is an XML query.
    if (sim::QorinSystemSim::instance()->getSimParameter(name, out) == ERR_NONE)
        return ERR_NONE;
    pugi::xml_document query;
    if (!query.load_string(name.c_str()))
        return ERR_INTERNAL_ERROR;
    const pugi::xml_node root = query.document_element();
    if (!isQueryName(root.name()))
        return ERR_TARGET_UNKNOWN;
    const std::optional<int> board = wholeInt(root.attribute("board").empty() ? nullptr : root.attribute("board").value());
    if (!board)
        return ERR_INTERNAL_ERROR;
    // A negative number never indexes the simulator's tables.
    if (*board < 0)
        return ERR_BOARD_NO_NOT_VALID;
    pugi::xml_document document;
    pugi::xml_node answer;
    const int result = answerQuery({root, *board}, *sim::QorinSystemSim::instance(), document, answer);
    if (result != ERR_NONE)
        return result;
    if (!answer)
        return ERR_INTERNAL_ERROR;
    std::string text = xpugi::toString(answer, true);
    if (text.size() > kMaxAnswerBytes)
        return ERROR_BUFFER_TOO_SMALL;
    out = std::move(text);
    return ERR_NONE;
}

void registerSimPropTable()
{
    setPropHandlerTable(28, kSimPropTable);
}
