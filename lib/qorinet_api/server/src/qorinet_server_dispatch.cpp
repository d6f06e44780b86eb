// The approved client's commands: the dispatch table, the parameter, struct-string and XML
// commands forwarded to the library, the node commands, and what the server itself does after
// an accepted set-parameter request.
//
// Every handler reads its request fields before writing the reply into the same buffer, writes
// echo words from the request and zeroes every other reply byte; the text answers of the library
// go out of the session's text room instead (fetchText).

#include "qorinet_api/common/src/node_info_bounds.h"
#include "qorinet_api/server/src/board_streams.h"
#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/library_file_keys.h"
#include "qorinet_api/server/src/qorinet_server.h"
#include "uni/log_text.h"
#include "uni/uni_thread/event_queue.h"
#include "xml_wrapper/xml_text.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace qorinet_api {

namespace {

constexpr uint32_t CMD_GET_BOARD_PROPERTIES = 18;
constexpr uint32_t CMD_GET_BOARD_STATUS = 19;
constexpr uint32_t CMD_SET_NODE_INFO = 20;
constexpr uint32_t CMD_SETPARAM_I32 = 32;
constexpr uint32_t CMD_GETPARAM_I32 = 33;
constexpr uint32_t CMD_SETPARAM_I64 = 34;
constexpr uint32_t CMD_GETPARAM_I64 = 35;
constexpr uint32_t CMD_SETPARAMSTRUCT_STR = 48;
constexpr uint32_t CMD_GETPARAMSTRUCT_STR = 49;
constexpr uint32_t CMD_GETPARAMSTRUCT_STRLEN = 50;
constexpr uint32_t CMD_GETPARAMSTRUCTEX_STR = 51;
constexpr uint32_t CMD_SETPARAMXML_STR = 56;
constexpr uint32_t CMD_GETPARAMXML_STR = 57;
constexpr uint32_t CMD_GETPARAMXML_STRLEN = 58;
constexpr uint32_t CMD_ERROR_TO_STRING = 112;

constexpr int ERROR_BUFFER_TOO_SMALL = 230001;
constexpr int kDispatchNoEntry = ERR_FUNCTION_NOT_IMPLEMENTED;
constexpr size_t kTextOffset = 8;
// The 8 bytes before the text, result and text length, plus the zero byte behind it, which the
// length word leaves out: the answer abc makes a reply of 12 bytes with a length word of 3.
constexpr size_t kTextReplyExtra = 9;

template <class... Args>
void logDispatch(fmt::format_string<Args...> format, Args&&... args)
{
    unilogger_qns().log(uni::log::UniLogSeverityLevel::DEBUG, format, std::forward<Args>(args)...);
}

// The one debug line of a text command, built piece by piece only while a debug record is taken.
class DispatchLine {
public:
    explicit DispatchLine(std::string_view prefix)
        : on_(unilogger_qns().isEnabled(uni::log::UniLogSeverityLevel::DEBUG))
    {
        append(prefix);
    }
    void append(std::string_view text)
    {
        if (on_)
            text_ += text;
    }
    template <class... Args>
    void add(fmt::format_string<Args...> format, Args&&... args)
    {
        if (on_)
            fmt::format_to(std::back_inserter(text_), format, std::forward<Args>(args)...);
    }
    void write() const
    {
        // The finished text goes in as an argument, since braces sent by a client would otherwise
        // be read as format fields.
        if (on_)
            logDispatch("{}", text_);
    }

private:
    bool on_;
    std::string text_;
};

template <class T>
T readWord(const std::vector<uint8_t>& buffer, size_t offset)
{
    T value {};
    std::memcpy(&value, buffer.data() + offset, sizeof value);
    return value;
}

// The type of value decides how many bytes are written: an int at offset 8 leaves bytes 12 to 15
// as they were, an int64_t fills them. Changing the type of an argument therefore changes the
// reply layout.
template <class T>
void writeWord(std::vector<uint8_t>& buffer, size_t offset, T value)
{
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal takes its length from a alone; the casts are
    // needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whole-text decimal conversions; anything else is no number.
template <class T>
std::optional<T> decimal(const std::string& text)
{
    T value {};
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign, fails when the value does not fit T, and
    // stops at the first other character. So 12 converts, while 12a stops short of end and
    // 4294967296 is out of range for uint32_t.
    const auto [last, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc {} || last != end)
        return std::nullopt;
    return value;
}

// The document of a string command, parsed from its L bytes. Null when L does not fit.
struct CommandDocument {
    pugi::xml_document document;
    pugi::xml_parse_result parsed;
    pugi::xml_node cmd;
    // A view into the message buffer, good only until a reply is written there or the buffer is
    // resized. The pugixml document holds its own copy, so element() does not depend on the
    // buffer.
    std::string_view text;
    bool fits = false;

    CommandDocument(const std::vector<uint8_t>& buffer, uint32_t length)
    {
        // The second word is the text length and the text starts at offset 8. Checking length
        // first keeps length - 8 from wrapping: a request of 20 bytes may announce up to 12 bytes
        // of text, and 13 leaves fits false.
        if (length < 8)
            return;
        const uint32_t textLength = readWord<uint32_t>(buffer, 4);
        if (textLength > length - 8)
            return;
        fits = true;
        text = std::string_view(reinterpret_cast<const char*>(buffer.data()) + 8, textLength);
        parsed = document.load_buffer(text.data(), text.size());
        if (parsed)
            cmd = document.child("Cmd");
    }
    bool usable() const { return fits && parsed && cmd; }
    std::optional<std::string> element(const char* name) const
    {
        // A missing element gives nullopt, while one that is present without text still gives a
        // string; handleStringCommand uses this to tell a setter that lacks its string from one
        // that sets an empty string.
        const pugi::xml_node node = cmd.child(name);
        if (!node)
            return std::nullopt;
        return xpugi::getCharacterData(node);
    }
};

} // namespace

// The payload pointer goes unused because the handlers read the request from messageBuffer(). The
// handlers check the length and send the reply themselves; a command not listed here still gets a
// 4-byte kReplyNotApproved, so the client is not left without an answer.
void QORINetServer::dispatchCommand(uint32_t command, uint32_t length, const uint8_t*)
{
    switch (command) {
    case CMD_GET_BOARD_PROPERTIES:
        handleGetBoardProperties(length);
        return;
    case CMD_GET_BOARD_STATUS:
        handleGetBoardStatus(length);
        return;
    case CMD_SET_NODE_INFO:
        handleSetNodeInfo(length);
        return;
    case CMD_SETPARAM_I32:
    case CMD_SETPARAM_I64:
        handleSetParam(command, length);
        return;
    case CMD_GETPARAM_I32:
    case CMD_GETPARAM_I64:
        handleGetParam(command, length);
        return;
    case CMD_SETPARAMSTRUCT_STR:
    case CMD_GETPARAMSTRUCT_STR:
    case CMD_GETPARAMSTRUCT_STRLEN:
    case CMD_GETPARAMSTRUCTEX_STR:
    case CMD_SETPARAMXML_STR:
    case CMD_GETPARAMXML_STR:
    case CMD_GETPARAMXML_STRLEN:
        handleStringCommand(command, length);
        return;
    // The CAN and UART numbers, named in qorinet_server_can_uart.cpp. This group holds the opens,
    // closes, starts, stops and the error count; the next one holds the four writes, whose payload
    // begins with a board and a record count.
    case 80: case 81: case 84: case 85: case 90: case 96: case 97: case 100: case 101:
        handleCanUartCommand(command, length);
        return;
    case 87: case 91: case 92: case 103:
        handleCanUartWrite(command, length);
        return;
    case CMD_ERROR_TO_STRING:
        handleErrorToString(length);
        return;
    default: {
        std::vector<uint8_t>& buffer = messageBuffer();
        writeWord(buffer, 0, kReplyNotApproved);
        replyFromBuffer(command, 4);
        return;
    }
    }
}

void QORINetServer::replyFromBuffer(uint32_t command, uint32_t length)
{
    sendReply(messageBuffer().data(), static_cast<uint16_t>(command | kReplyBit), length);
}

// Marks the command as running for the heartbeat, when there is one. endCommand must follow with
// the same command number on each path, or the entry is not taken back.
void QORINetServer::beginCommand(uint32_t command)
{
    if (parts_.heartbeat)
        parts_.heartbeat->addHeartbeat(static_cast<int>(command));
}

void QORINetServer::endCommand(uint32_t command)
{
    if (parts_.heartbeat)
        parts_.heartbeat->removeHeartbeat(static_cast<int>(command));
}

// Takes stateLock_, a plain mutex, so it must not be called while the same thread holds that lock:
// the thread would block on itself.
uint32_t QORINetServer::boardRecordCount() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return static_cast<uint32_t>(boards_.size());
}

void QORINetServer::handleGetParam(uint32_t command, uint32_t length)
{
    std::vector<uint8_t>& buffer = messageBuffer();
    if (length < 8) {
        std::fill_n(buffer.begin(), 16, 0);
        writeWord(buffer, 0, kReplyFormatError);
        replyFromBuffer(command, 16);
        return;
    }
    const uint32_t board = readWord<uint32_t>(buffer, 0);
    const uint32_t code = readWord<uint32_t>(buffer, 4);
    const HxcorEntryPoints& api = hxcorEntryPoints;
    // Board and code were read above, as this overwrites them. The reply is 16 bytes for both
    // widths: result at 0, code at 4, value at 8. A 32-bit value of 1000 fills bytes 8 to 11 and
    // leaves 12 to 15 zero.
    std::fill_n(buffer.begin(), 16, 0);
    writeWord(buffer, 4, code);
    beginCommand(command);
    int result = kDispatchNoEntry;
    if (command == CMD_GETPARAM_I32) {
        int value = 0;
        if (api.KaLoGetParam_i32 != nullptr)
            result = api.KaLoGetParam_i32(static_cast<int>(board), static_cast<int>(code), &value);
        logDispatch("##SRV## CMD_GETPARAM_I32: bid:{} cmd:0x{:04X} val:{} --> {}", board, code, value, result);
        writeWord(buffer, 8, value);
    } else {
        int64_t value = 0;
        if (api.KaLoGetParam_i64 != nullptr)
            result = api.KaLoGetParam_i64(static_cast<int>(board), static_cast<int>(code), &value);
        logDispatch("##SRV## CMD_GETPARAM_I64: bid:{} cmd:0x{:04X} val:{} --> {}", board, code, value, result);
        writeWord(buffer, 8, value);
    }
    endCommand(command);
    writeWord(buffer, 0, result);
    replyFromBuffer(command, 16);
}

// Forwards one parameter and does the server's own work around it. Before the call: stop the
// samplers, prepare a start, tell of boards that may close, hold their bus reads. After it: reply,
// then tell of the open boards, drop the bus records of boards taken down, and act on an accepted
// code. The reply goes out before that later work, so the client does not wait for it.
void QORINetServer::handleSetParam(uint32_t command, uint32_t length)
{
    std::vector<uint8_t>& buffer = messageBuffer();
    const uint32_t needed = command == CMD_SETPARAM_I32 ? 12 : 16;
    if (length < needed) {
        std::fill_n(buffer.begin(), 4, 0);
        writeWord(buffer, 0, kReplyFormatError);
        replyFromBuffer(command, 4);
        return;
    }
    const uint32_t board = readWord<uint32_t>(buffer, 0);
    const uint32_t code = readWord<uint32_t>(buffer, 4);
    const HxcorEntryPoints& api = hxcorEntryPoints;
    beginCommand(command);
    if (code == static_cast<uint32_t>(CMD_STOP_ACQUISITION))
        selectedDataServer().stopSamplers();
    // For a start, a non-zero answer of prepareStart becomes the reply and the library is not
    // called. Other codes get 0 and pass.
    const int32_t startRefused = code == static_cast<uint32_t>(CMD_START_ACQUISITION) ? prepareStart(board) : 0;
    const BoardsOpening opening = boardsOpening(board, code);
    // A board is no longer asked its sample count once it begins to close.
    if (opening.mayClose)
        tellBoardsOpen(opening, false);
    // Worked out once before the call and used again by forgetBoardsTakenDown, so the reads held
    // here and the reads resumed there are those of the same boards.
    const BoardsTakenDown takenDown = boardsTakenDown(board, code);
    // The library stops and closes their buses: the data server's reads of them would fail.
    for (uint32_t each = takenDown.first; each < takenDown.end; ++each)
        selectedDataServer().holdBusReads(each);
    int result = startRefused != 0 ? startRefused : kDispatchNoEntry;
    int32_t postValue = 0;
    if (command == CMD_SETPARAM_I32) {
        const int32_t value = readWord<int32_t>(buffer, 8);
        if (startRefused == 0 && api.KaLoSetParam_i32 != nullptr)
            result = api.KaLoSetParam_i32(static_cast<int>(board), static_cast<int>(code), value);
        logDispatch("##SRV## CMD_SETPARAM_I32: bid:{} cmd:0x{:04X} val:{} --> {}", board, code, value, result);
        postValue = value;
    } else {
        const int64_t value = readWord<int64_t>(buffer, 8);
        if (startRefused == 0 && api.KaLoSetParam_i64 != nullptr)
            result = api.KaLoSetParam_i64(static_cast<int>(board), static_cast<int>(code), value);
        logDispatch("##SRV## CMD_SETPARAM_I64: bid:{} cmd:0x{:04X} val:{} --> {}", board, code, value, result);
        // The library got the full 64 bits; the server's own work keeps the low 32, so a value of
        // 0x100000005 goes on from here as 5. postProcessSetParam uses it for the block-size codes
        // alone.
        postValue = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFU));
    }
    endCommand(command);
    writeWord(buffer, 0, result);
    replyFromBuffer(command, 4);
    // Whatever the result: an open that failed may have left the board open, and a close,
    // reset or re-initialisation that reached the board has closed its buses.
    tellBoardsOpen(opening, true);
    forgetBoardsTakenDown(takenDown);
    if (result <= 0)
        postProcessSetParam(board, code, postValue, result);
}

// Asks the data server first, so a start it refuses leaves the ring alone. If prepareRing
// lengthened the ring, the data server is configured anew before the library starts, even when
// ring.result then refuses the start.
int32_t QORINetServer::prepareStart(uint32_t board)
{
    IfQorinetDataServer& data = selectedDataServer();
    if (const int32_t refusal = data.startRefusal(board); refusal != 0)
        return refusal;
    const board_streams::RingOutcome ring = board_streams::prepareRing(board, unilogger_qns());
    if (ring.lengthened)
        data.configureDaq(board, clientBlockSize(board));
    return ring.result;
}

// Gives 0 for a board without details and for one whose size was cleared when the board was taken
// down. The lock ends with the return, so the callers' configureDaq runs without it.
uint32_t QORINetServer::clientBlockSize(uint32_t board)
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return board < boardDetails_.size() ? boardDetails_[board].blockSize : 0;
}

// Gives the half-open range of boards that a code takes down. With 3 boards known, closing board 1
// gives 1 to 2; board 7 gives 7 to 3, an empty loop; board 4294967295 wraps to an end of 0, also
// empty. The first flag is true in these cases too, so busChannels_ still forgets the board.
QORINetServer::BoardsTakenDown QORINetServer::boardsTakenDown(uint32_t board, uint32_t code) const
{
    const uint32_t count = boardRecordCount();
    switch (code) {
    case CMD_CLOSE_BOARD:
    case CMD_RESET_BOARD:
    case CMD_BOARD_REINIT: return {true, false, board, std::min(board + 1, count)};
    case CMD_CLOSE_BOARD_ALL:
    case CMD_RESET_BOARD_ALL: return {true, true, 0, count};
    default: return {};
    }
}

void QORINetServer::forgetBoardsTakenDown(const BoardsTakenDown& boards)
{
    if (!boards.any)
        return;
    if (boards.all)
        busChannels_.forgetAll();
    else
        busChannels_.forgetBoard(boards.first);
    IfQorinetDataServer& data = selectedDataServer();
    for (uint32_t each = boards.first; each < boards.end; ++each) {
        data.canStopped(each, IfQorinetDataServer::kEveryChannel);
        data.uartStopped(each, IfQorinetDataServer::kEveryChannel);
        data.resumeBusReads(each);
    }
    // Taken only now, after the calls to the data server. The block sizes the client set are
    // dropped, and later configureDaq calls pass 0 until it sets them again.
    std::lock_guard<std::mutex> hold(stateLock_);
    for (uint32_t each = boards.first; each < std::min<size_t>(boards.end, boardDetails_.size()); ++each)
        boardDetails_[each].blockSize = 0;
}

// Brings the server in line with a set-parameter request that was accepted, after the reply has
// been sent. For a board number beyond the known boards nothing is done here.
void QORINetServer::postProcessSetParam(uint32_t board, uint32_t code, int32_t value, int32_t result)
{
    if (board >= boardRecordCount())
        return;
    switch (code) {
    case CMD_START_ACQUISITION:
        selectedDataServer().startAcquisition(board);
        postLatest(EVENT_GOV_ACQU_STARTED, &board, sizeof board);
        postNodeUpdate();
        logDispatch("##SRV## CMD_START_ACQUISITION --> {}", result);
        break;
    case CMD_STOP_ACQUISITION:
        selectedDataServer().stopAcquisition(board);
        postLatest(EVENT_GOV_ACQU_STOPPED, &board, sizeof board);
        postNodeUpdate();
        logDispatch("##SRV## CMD_STOP_ACQUISITION --> {}", result);
        break;
    case CMD_UPDATE_PARAM_ALL:
    case CMD_UPDATE_PARAM_ACQ_ALL:
    case CMD_UPDATE_PARAM_ACQ:
        selectedDataServer().configureDaq(board, clientBlockSize(board));
        logDispatch("##SRV## CMD_UPDATE_PARAM_ALL --> {}", result);
        break;
    // Remembered for the next configureDaq, which an update code or prepareStart brings about.
    // Setting 4096 and then sending CMD_UPDATE_PARAM_ALL ends in configureDaq(board, 4096).
    case CMD_BUFFER_ONE_BLOCK_SIZE:
    case CMD_BUFFER_BLOCK_SIZE:
    case CMD_BUFFER_0_BLOCK_SIZE: {
        std::lock_guard<std::mutex> hold(stateLock_);
        if (board < boardDetails_.size())
            boardDetails_[board].blockSize = static_cast<uint32_t>(value);
        break;
    }
    case CMD_BOARD_REINIT:
        refreshBoardInfo(board);
        selectedDataServer().refreshBoardRole(board);
        logDispatch("##SRV## CMD_BOARD_REINIT --> {}", result);
        break;
    case CMD_CLOSE_BOARD:
    case CMD_RESET_BOARD:
        selectedDataServer().refreshBoardRole(board);
        break;
    case CMD_CLOSE_BOARD_ALL:
    case CMD_RESET_BOARD_ALL:
        for (uint32_t each = 0; each < boardRecordCount(); ++each)
            selectedDataServer().refreshBoardRole(each);
        break;
    default:
        break;
    }
}

// Serves seven commands in three forms: getters that answer text, queries that answer its length,
// and setters that answer the result alone. The request is parsed, then refused or forwarded,
// logged in one line and replied to. request.text points into the message buffer, so each use of
// it must come before the reply is written.
void QORINetServer::handleStringCommand(uint32_t command, uint32_t length)
{
    std::vector<uint8_t>& buffer = messageBuffer();
    const HxcorEntryPoints& api = hxcorEntryPoints;
    const bool textReply = command == CMD_GETPARAMSTRUCT_STR || command == CMD_GETPARAMSTRUCTEX_STR ||
                           command == CMD_GETPARAMXML_STR;
    const bool lengthReply = command == CMD_GETPARAMSTRUCT_STRLEN || command == CMD_GETPARAMXML_STRLEN;
    const CommandDocument request(buffer, length);
    const std::optional<std::string> target = request.usable() ? request.element("target") : std::nullopt;
    const std::optional<std::string> item = request.usable() ? request.element("command") : std::nullopt;
    const std::optional<std::string> input = request.usable() ? request.element("string") : std::nullopt;
    const std::optional<std::string> argument = request.usable() ? request.element("argument") : std::nullopt;
    const bool needsString = command == CMD_SETPARAMSTRUCT_STR || command == CMD_SETPARAMXML_STR;
    const bool complete = target && item && (!needsString || input);

    const auto prefix = [command]() -> std::string_view {
        switch (command) {
        case CMD_SETPARAMSTRUCT_STR: return "##SRV## CMD_SETPARAMSTRUCT_STR:";
        case CMD_GETPARAMSTRUCT_STR: return "##SRV## CMD_GETPARAMSTRUCT_STR: (xml_len:";
        case CMD_GETPARAMSTRUCT_STRLEN: return "##SRV## CMD_GETPARAMSTRUCT_STRLEN:";
        case CMD_GETPARAMSTRUCTEX_STR: return "##SRV## CMD_GETPARAMSTRUCTEX_STR: (xml_len:";
        case CMD_SETPARAMXML_STR: return "##SRV## CMD_SETPARAMXML_STR:";
        case CMD_GETPARAMXML_STR: return "##SRV## CMD_GETPARAMXML_STR: (xml_len:";
        default: return "##SRV## CMD_GETPARAMXML_STRLEN:";
        }
    }();
    DispatchLine logLine(prefix);
    if (textReply)
        logLine.add("{}) ", request.text.size());

    beginCommand(command);
    int result = static_cast<int>(kReplyFormatError);
    uint32_t outLength = 0;
    if (!complete) {
        if (textReply) {
            const char* reason = !request.fits || !request.parsed ? "ERROR: could not parse:"
                                 : !request.cmd                   ? "ERROR: no root item:"
                                                                  : "ERROR: no target or command item:";
            logLine.append(reason);
            logLine.add("{}", uni::loggedText(request.text));
        } else if (request.usable()) {
            logLine.add(" tgt:{} cmd:{}", uni::loggedText(target.value_or("null_ptr")),
                        uni::loggedText(item.value_or("null_ptr")));
        }
        logLine.add(" --> {}", result);
    } else if (lengthReply) {
        int n = 0;
        const auto query = command == CMD_GETPARAMSTRUCT_STRLEN ? api.KaLoGetParamStruct_strLEN
                                                                : api.KaLoGetParamXML_strLEN;
        result = query == nullptr ? kDispatchNoEntry : query(target->c_str(), item->c_str(), &n);
        outLength = static_cast<uint32_t>(n);
        logLine.add(" tgt:{} cmd:{} len:{} --> {}", uni::loggedText(*target), uni::loggedText(*item), n, result);
    } else if (command == CMD_SETPARAMXML_STR || command == CMD_SETPARAMSTRUCT_STR) {
        // The library's setters take writable text, so they get copies; the log lines below still
        // show what was sent. setNamesLibraryFile judges the same copies that are passed on.
        std::string t = *target;
        std::string c = *item;
        std::string s = *input;
        const auto set = command == CMD_SETPARAMXML_STR ? api.KaLoSetParamXML_str : api.KaLoSetParamStruct_str;
        // The request's parse ended its texts at a reference to U+0000, or kept a reference to
        // an entity as it stands: the library would not get what was sent.
        if (!xpugi::refusedReference(request.text).empty())
            result = ERR_PARAM_INVALID;
        else if (command == CMD_SETPARAMSTRUCT_STR && setNamesLibraryFile(t, c, s))
            result = ERR_COMMAND_NOT_ALLOWED;
        else
            result = set == nullptr ? kDispatchNoEntry : set(t.data(), c.data(), s.data());
        // The XML setter logs only the length of its string. For the struct setter, postLatest
        // stands last in its condition, so the event is posted only after a result of 0 for this
        // one target and item, and the log mentions it only if postLatest reports success.
        if (command == CMD_SETPARAMXML_STR) {
            logLine.add(" tgt:{} cmd:{} len:{} --> {}", uni::loggedText(*target), uni::loggedText(*item),
                        input->size(), result);
        } else {
            // The node server reads the stored data when it handles the event.
            if (result == 0 && equalsNoCase(*target, "enclosureid0") && equalsNoCase(*item, "storedata") &&
                postLatest(EVENT_GOV_STORE_ENCLOSURE, nullptr, 0))
                logLine.append("Generate Firmware store event");
            logLine.add(" tgt:{} cmd:{}", uni::loggedText(*target), uni::loggedText(*item));
            if (input->size() <= 15)
                logLine.add(" str:{}", *input);
            logLine.add(" len:{} --> {}", input->size(), result);
        }
    } else {
        // Text out of the library into the reply, from offset 8.
        const std::string in = command == CMD_GETPARAMXML_STR ? std::string() : input.value_or(std::string());
        const std::string arg = argument.value_or(std::string());
        logLine.add(" tgt:{} cmd:{}", uni::loggedText(*target), uni::loggedText(*item));
        if (command == CMD_GETPARAMSTRUCTEX_STR)
            logLine.add(" arg:{}", uni::loggedText(arg));
        // Inputs of up to 39 bytes are logged in full: one of 40 bytes appears as ilen:40 without
        // its text, an empty one not at all.
        if (in.size() > 39)
            logLine.add(" ilen:{}", in.size());
        else if (!in.empty())
            logLine.add(" in:{}", in);

        result = fetchText(command, *target, *item, arg, in, outLength);
        if (outLength >= 1 && outLength <= 39)
            logLine.add(" out:{}", std::string_view(reinterpret_cast<const char*>(textRoom_.data()) + kTextOffset,
                                                    outLength));
        logLine.add(" len:{} --> {}", outLength, result);
    }
    logLine.write();
    endCommand(command);

    if (textReply) {
        // An answer of OK gives 2 + 9 = 11 bytes: the result, the length 2, the two letters and
        // the zero byte. An incomplete request never reached fetchText, so its 9-byte refusal is
        // built in the message buffer, as textRoom_ may not have been made yet.
        const uint32_t replyLength = outLength + static_cast<uint32_t>(kTextReplyExtra);
        if (!complete) {
            std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(kTextReplyExtra), 0);
            writeWord(buffer, 0, result);
            replyFromBuffer(command, replyLength);
            return;
        }
        // The text and its zero byte lie in the room from offset 8; nothing past them is sent.
        uint8_t* const reply = textRoom_.data();
        // fetchText placed the text at offset 8, so the two words go in front of it without moving
        // it.
        std::memcpy(reply, &result, sizeof result);
        std::memcpy(reply + 4, &outLength, sizeof outLength);
        reply[kTextOffset + outLength] = 0;
        sendReply(reply, static_cast<uint16_t>(command | kReplyBit), replyLength);
        return;
    }
    std::fill_n(buffer.begin(), 8, 0);
    writeWord(buffer, 0, result);
    if (lengthReply) {
        writeWord(buffer, 4, outLength);
        replyFromBuffer(command, 8);
    } else {
        replyFromBuffer(command, 4);
    }
}

// Commands 49, 51 and 57: the library reads its incoming text up to the zero byte behind it (57
// none: its getter clears it, and the library reads the room only where its trace shows it) and
// writes the answer with its zero byte, so a room for the longest text a reply carries costs
// what the texts hold: one call, one evaluation and print of the answer, however long it is
// and however the request is spelt. An answer longer than a reply carries is
// ERROR_BUFFER_TOO_SMALL.
int QORINetServer::fetchText(uint32_t command, const std::string& target, const std::string& item,
                             const std::string& argument, const std::string& input, uint32_t& outLength)
{
    const HxcorEntryPoints& api = hxcorEntryPoints;
    if (textRoom_.empty())
        textRoom_ = uni::ReservedBytes(kMaxCommandPayload, uni::ReservedSharing::notInChildren);
    char* const out = reinterpret_cast<char*>(textRoom_.data() + kTextOffset);
    // The longest text that fits: the room less the 8 bytes in front and the zero byte. If the
    // room were 100 bytes, whole would be 91 and size 92, and 8 + 92 ends exactly at the end of
    // the room.
    const size_t whole = textRoom_.size() - kTextReplyExtra;
    // The request's payload is no longer than a reply's, and holds the input with more.
    if (input.size() > whole)
        return ERROR_BUFFER_TOO_SMALL;
    // out is both input and output for the library. The zero byte ends the input and cuts off what
    // an earlier answer left in the reused room; without it the library would read on into that
    // text.
    std::memcpy(out, input.data(), input.size());
    out[input.size()] = 0;
    const auto size = static_cast<uint32_t>(whole + 1);
    const int result = [&] {
        if (command == CMD_GETPARAMSTRUCT_STR)
            return api.KaLoGetParamStruct_str == nullptr ? kDispatchNoEntry
                                                         : api.KaLoGetParamStruct_str(target.c_str(), item.c_str(), out, size);
        if (command == CMD_GETPARAMSTRUCTEX_STR)
            return api.KaLoGetParamStructEx_str == nullptr
                       ? kDispatchNoEntry
                       : api.KaLoGetParamStructEx_str(target.c_str(), item.c_str(), argument.c_str(), out, size);
        std::string t = target;
        std::string c = item;
        return api.KaLoGetParamXML_str == nullptr ? kDispatchNoEntry : api.KaLoGetParamXML_str(t.data(), c.data(), out, size);
    }();
    outLength = 0;
    // A positive result brings no text, and outLength stays 0. Otherwise the last byte of the room
    // is set to zero first, so strlen stops inside the room even if the answer came without its
    // zero byte.
    if (result <= 0) {
        out[whole] = 0;
        outLength = static_cast<uint32_t>(std::strlen(out));
    }
    return result;
}

// An index beyond the known boards is not an error here: the reply echoes it with a length of 0.
// The text is copied under the lock and sent after it is released. It goes out without a zero
// byte, so the reply is 8 bytes plus the text.
void QORINetServer::handleGetBoardProperties(uint32_t length)
{
    std::vector<uint8_t>& buffer = messageBuffer();
    const uint32_t index = length >= 4 ? readWord<uint32_t>(buffer, 0) : 0;
    std::string text;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        if (length >= 4 && index < boardDetails_.size())
            text = boardDetails_[index].properties;
    }
    if (kTextOffset + text.size() > buffer.size())
        buffer.resize(kTextOffset + text.size());
    std::fill_n(buffer.begin(), kTextOffset, 0);
    writeWord(buffer, 0, length >= 4 ? index : kReplyFormatError);
    writeWord(buffer, 4, static_cast<uint32_t>(text.size()));
    std::copy(text.begin(), text.end(), buffer.begin() + kTextOffset);
    replyFromBuffer(CMD_GET_BOARD_PROPERTIES, static_cast<uint32_t>(kTextOffset + text.size()));
}

void QORINetServer::handleGetBoardStatus(uint32_t length)
{
    std::vector<uint8_t>& buffer = messageBuffer();
    // Read as signed, with -1 standing for a request that is too short, so both that and a
    // negative index take the error branch, which then tells them apart by the length.
    const int32_t index = length >= 4 ? readWord<int32_t>(buffer, 0) : -1;
    std::fill_n(buffer.begin(), 64, 0);
    if (index < 0 || static_cast<uint32_t>(index) >= boardRecordCount()) {
        writeWord(buffer, 0, length >= 4 ? kReplyUnknownBoard : kReplyFormatError);
    } else {
        IfQorinetDataServer& data = selectedDataServer();
        const auto board = static_cast<uint32_t>(index);
        const int32_t words[] = {data.getAdcDelay(board),   data.getScanSize(board),  data.getBufferSize(board),
                                 data.getBlockBytes(board), data.getSampleRate(board), data.getReservedValue(board)};
        // The six words fill bytes 4 to 27; the word at 0 stays 0 for success, and the rest of the
        // 64 bytes stays zero.
        for (size_t k = 0; k < std::size(words); ++k)
            writeWord(buffer, 4 + 4 * k, words[k]);
    }
    replyFromBuffer(CMD_GET_BOARD_STATUS, 64);
}

// Sets the node's id, name and recording flag, each optional, all or nothing: with a good id and a
// recording of yes, valid ends false and the id is not stored either. A request without a Node
// element under Cmd gets kReplyFormatError.
void QORINetServer::handleSetNodeInfo(uint32_t length)
{
    std::vector<uint8_t>& buffer = messageBuffer();
    uint32_t status = kReplyFormatError;
    const CommandDocument request(buffer, length);
    const pugi::xml_node node =
        request.fits && request.parsed ? request.document.first_element_by_path(fmt::format("{}/{}", "Cmd", "Node").c_str())
                                       : pugi::xml_node();
    // A reference to U+0000 ends the text the parse kept, one to an entity stays as it stands:
    // what is left is not what was sent.
    if (node && xpugi::refusedReference(request.text).empty()) {
        // Every value is converted and checked before any is stored; a name beyond its bound
        // would keep discovery's answer from fitting its datagram, one that is not XML text
        // would keep strict parsers from reading it.
        std::optional<uint32_t> id;
        std::optional<std::string> name;
        std::optional<bool> recording;
        bool valid = true;
        if (const pugi::xml_node child = node.child("id")) {
            id = decimal<uint32_t>(xpugi::getCharacterData(child));
            valid = valid && id.has_value();
        }
        if (const pugi::xml_node child = node.child("name")) {
            name = xpugi::getCharacterData(child);
            valid = valid && isTakenText(*name, kMaxNodeNameLength);
        }
        if (const pugi::xml_node child = node.child("recording")) {
            const auto value = decimal<int32_t>(xpugi::getCharacterData(child));
            valid = valid && value.has_value();
            if (value)
                recording = *value != 0;
        }
        if (valid) {
            {
                // One lock for all three, so a reader holding it sees either the old values or the
                // new ones. The inner block ends it before postNodeUpdate runs.
                std::lock_guard<std::mutex> hold(stateLock_);
                if (id)
                    nodeId_ = *id;
                if (name)
                    nodeName_ = *name;
                if (recording)
                    recording_ = *recording;
            }
            postNodeUpdate();
            status = 0;
        }
    }
    std::fill_n(buffer.begin(), 4, 0);
    writeWord(buffer, 0, status);
    replyFromBuffer(CMD_SET_NODE_INFO, 4);
}

void QORINetServer::handleErrorToString(uint32_t length)
{
    std::vector<uint8_t>& buffer = messageBuffer();
    // Both words are read before the reply overwrites them. The second, optional one comes back in
    // the reply only when there is no text for the code.
    const int32_t code = length >= 4 ? readWord<int32_t>(buffer, 0) : 0;
    const uint32_t echoLength = length >= 8 ? readWord<uint32_t>(buffer, 4) : 0;
    const char* text = nullptr;
    if (length >= 4 && hxcorEntryPoints.KaLoErrorConstantToString != nullptr)
        text = hxcorEntryPoints.KaLoErrorConstantToString(code);
    std::fill_n(buffer.begin(), kTextOffset, 0);
    writeWord(buffer, 0, length >= 4 ? code : static_cast<int32_t>(kReplyFormatError));
    if (text == nullptr) {
        writeWord(buffer, 4, echoLength);
        replyFromBuffer(CMD_ERROR_TO_STRING, 8);
        return;
    }
    // The text is sent without its zero byte: a text of 12 bytes makes a reply of 20.
    const size_t n = std::strlen(text);
    if (kTextOffset + n > buffer.size())
        buffer.resize(kTextOffset + n);
    writeWord(buffer, 4, static_cast<uint32_t>(n));
    std::memcpy(buffer.data() + kTextOffset, text, n);
    replyFromBuffer(CMD_ERROR_TO_STRING, static_cast<uint32_t>(kTextOffset + n));
}

} // namespace qorinet_api
