// The requests of the system-settings service and their answers.

#include "qorinet_api/system/src/qorinet_system_codes.h"
#include "qorinet_api/system/src/qorinet_system_log.h"
#include "qorinet_api/system/src/qorinet_system_requests.h"
#include "qorinet_api/system/src/qorinet_system_server.h"
#include "uni/calendar_time.h"
#include "uni/log_text.h"

#include <fmt/chrono.h>

#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace qorinet_api {

int32_t QORINetSystemServer::dispatchCommand(uint32_t command, uint32_t payloadLength, const uint8_t* payload,
                                             bool fromConnection)
{
    const auto code = static_cast<uint16_t>(command);
    // Codes have 16 bits. Without this check 0x111AA would be cut to 0x11AA and taken for a
    // restart request.
    if (command != code)
        return 1;
    switch (code) {
    case SYS_CMD_RESTART_SERVER:
        handleRestartServer(code);
        break;
    case SYS_CMD_REBOOT:
        handleReboot(code);
        break;
    case SYS_CMD_IP_CONFIG:
        // The one request that needs to know how it came in, because it is answered on a
        // connection but not by datagram.
        handleIpConfig(code, payloadLength, payload, fromConnection);
        break;
    case SYS_CMD_RESERVED:
        answerValue(code, kSysAnswerNotImplemented);
        break;
    case SYS_CMD_GET_DATE_TIME:
        handleGetDateTime(code);
        break;
    case SYS_CMD_SET_DATE_TIME:
        handleSetDateTime(code, payloadLength, payload);
        break;
    default:
        // The close notice by datagram and unknown codes alike: no answer, no effect.
        break;
    }
    return 1;
}

void QORINetSystemServer::answerValue(uint16_t command, int32_t value)
{
    // The buffer may still be smaller than the four bytes written below; it then grows to its full
    // size at once.
    if (buffer_.size() < sizeof value)
        buffer_.resize(kBufferSize, 0);
    std::memcpy(buffer_.data(), &value, sizeof value);
    // The reply carries the request's own code with the reply bit set, so the client can match the
    // two.
    sendReply(command | kReplyBit, sizeof value);
}

void QORINetSystemServer::handleRestartServer(uint16_t command)
{
    // Answered before the event is posted, so the reply is handed over before the queue's reader
    // can act on the restart.
    answerValue(command, kSysAnswerDone);
    postEvent(SYS_EVENT_RESTART_SERVER);
}

void QORINetSystemServer::handleReboot(uint16_t command)
{
    // Same order as for the restart: first the answer, then the event.
    answerValue(command, kSysAnswerDone);
    postEvent(SYS_EVENT_REBOOT);
}

void QORINetSystemServer::handleIpConfig(uint16_t command, uint32_t payloadLength, const uint8_t* payload,
                                         bool fromConnection)
{
    const std::optional<std::string> text = requestText(payload, payloadLength);
    // A payload that yields no text is treated like a request that cannot be used, so both cases
    // share the path below.
    const IpConfigRequest request = text ? parseIpConfigRequest(*text) : IpConfigRequest {kSysAnswerNotUsable, {}};
    // By datagram the sender gets no answer, yet a valid request still takes effect through the
    // event.
    if (fromConnection)
        answerValue(command, request.result);
    // What is posted is the text the parser prepared, not the raw payload, and a refused request
    // posts nothing.
    if (request.result == kSysAnswerDone)
        postEvent(SYS_EVENT_APPLY_IP, request.eventText);
}

void QORINetSystemServer::handleGetDateTime(uint16_t command)
{
    const std::string text = dateTimeAnswerText(std::time(nullptr));
    const auto textLength = static_cast<uint32_t>(text.size());
    // Grows the buffer when needed and never shrinks it. A text of 30 bytes needs 39 here: 4 for
    // the result, 4 for the length, the text and one byte that is not sent.
    buffer_.resize(std::max<size_t>(buffer_.size(), size_t {textLength} + 9), 0);
    const int32_t result = kSysAnswerDone;
    std::memcpy(buffer_.data(), &result, sizeof result);
    std::memcpy(buffer_.data() + 4, &textLength, sizeof textLength);
    std::memcpy(buffer_.data() + 8, text.data(), textLength);
    // The length sent covers the result, the length field and the text, 38 bytes for a text of 30.
    sendReply(command | kReplyBit, textLength + 8);
}

// Setting the clocks steps them and runs five programs: the node system does it, off this
// thread, and at its own pace. The answer is the same either way.
void QORINetSystemServer::handleSetDateTime(uint16_t command, uint32_t payloadLength, const uint8_t* payload)
{
    const std::optional<std::string> text = requestText(payload, payloadLength);
    // A payload without text and a text that does not parse both end up empty here and go to the
    // log; the event carries the parsed seconds in decimal.
    if (const std::optional<int64_t> seconds = text ? parseDateTimeRequest(*text) : std::nullopt)
        postEvent(SYS_EVENT_SET_DATE_TIME, std::to_string(*seconds));
    else
        logRefusedDateTime(text);
    answerValue(command, kSysAnswerNotUsable);
}

// At most one line a second, however many settings are refused: a flood of them costs the
// server no more than any other request.
void QORINetSystemServer::logRefusedDateTime(const std::optional<std::string>& text)
{
    const uint64_t now = host_.monotonicUs();
    // No time is stored until a first line was written, so the first refusal is logged at once.
    if (refusedDateLogUs_ && now - *refusedDateLogUs_ < kRefusedDateLogIntervalUs) {
        // Counted for the next line: of five refusals in quick succession the first is logged and
        // four are counted, and the next line after the interval reports 4 more.
        ++refusedDatesUnlogged_;
        return;
    }
    // Built from a constant, so it is formatted on the first use and kept.
    static const std::string latest =
        fmt::format("{:%Y-%m-%dT%H:%M:%S}", fmt::gmtime(static_cast<std::time_t>(uni::kLatestSystemClockSecond)));
    // Long requests shown by their beginning.
    const std::string request = text.value_or("");
    // With nothing held back the suffix is empty and the line ends after the time limit.
    const std::string since =
        refusedDatesUnlogged_ ? fmt::format(" ({} more refused since the last such line)", refusedDatesUnlogged_) : "";
    unilogger_qnsys().log(uni::log::UniLogSeverityLevel::WARNING,
                          "date and time setting '{}' not done: it holds no Cmd/DateTime \"YYYY-MM-DDThh:mm:ss\", "
                          "names a day the calendar lacks, or a moment the system clock does not take (before the "
                          "epoch or after {} UTC){}",
                          uni::loggedText(request, 96), latest, since);
    // The time moves on only when a line is written, not at each refusal; otherwise a steady flood
    // would keep pushing the next line away.
    refusedDateLogUs_ = now;
    refusedDatesUnlogged_ = 0;
}

} // namespace qorinet_api
