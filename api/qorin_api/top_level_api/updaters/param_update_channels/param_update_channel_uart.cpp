#include "qorin_api/top_level_api/updaters/param_update_channels/param_update_channel_uart.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/top_level_api/PropertyXML/bus_property_names.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/driver_status.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/update_services.h"
#include "qorin_api/units/result_merge.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace uart_update_detail {

using param_update_channels::updateServices;

constexpr int kUartRecordChannels = 4;
constexpr int kSyncCounterNone = 3;
constexpr int kModeNmea = 2;
constexpr uint32_t kQuickTestMs = 250;
constexpr uint32_t kTestMs = 2000;
constexpr int kFlushMs = 1000;
constexpr int kLineMs = 250;

std::shared_ptr<qorin::IfUartBackend> uartBackendOf(int board)
{
    const auto backends = QorinBoardMgr::instance()->getBoard(board)->getBackends();
    return backends != nullptr ? backends->getUartBackend() : nullptr;
}

std::shared_ptr<gps::IfGPSHWAccess> receiverOf(int board)
{
    const auto backends = QorinBoardMgr::instance()->getBoard(board)->getBackends();
    return backends != nullptr ? backends->getGpsHWAccess() : nullptr;
}

QorinUartChannelBlock& uartSettings(int board, int channel)
{
    return deviceRecord(board)->m_uart_channels.at(static_cast<size_t>(channel));
}

Prop::Property* gpsUartRates(int board)
{
    Prop::Board* properties = QorinBoardMgr::instance()->getBoard(board)->getProperties();
    return prop_util::getAcqTimingProperty(properties, acqprop::OptionGPSUart);
}

// A command text through the board item "WriteUart"; an empty text sends nothing.
int sendCommand(int board, const std::string& text)
{
    return text.empty() ? 0 : updateServices().writeUart(board, text);
}

bool isReceiverOutput(const std::string& line)
{
    return line.rfind("$GP", 0) == 0 || line.rfind("$PO", 0) == 0;
}

// The set-baud-rate command to the receiver at the rate it runs at now.
int setBaudRateToReceiver(const std::shared_ptr<gps::IfGPSHWAccess>& receiver, int board, int channel, uint32_t baud)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int chn_no = {}, uint32 BaudRate = {},", board, channel, baud);
    const auto access = updateServices().openUartAccess(board);
    if (!access->isOpen() || receiver == nullptr)
        return 0;
    const int result = sendCommand(board, receiver->getSetBdRateCommand(uartSettings(board, channel), baud));
    QN_CMD_LOG_RESULT(result);
    return result;
}

// Moves the receiver from rate `from` to `to` and confirms it there.
int switchRate(const std::shared_ptr<gps::IfGPSHWAccess>& receiver, int board, int channel, uint32_t from, uint32_t to,
               uint32_t* last)
{
    for (int r : {setBdRateToHW(board, channel, from), setFreeRunning(board, channel),
                  setBaudRateToReceiver(receiver, board, channel, to)}) {
        if (r != 0) {
            QN_CMD_LOG_RESULT(r);
            return r;
        }
    }
    const int result = testBaudrate(receiver, board, channel, to, kTestMs);
    if (result == 0) {
        *last = to;
        QORIN_LOG_DEBUG("set GPS UART Baudrate on HW to @ uint32 BaudRate = {},", to);
        return 0;
    }
    QN_CMD_LOG_RESULT(result);
    QORIN_LOG_DEBUG("failed to set GPS UART Baudrate on HW to @ uint32 BaudRate = {},", to);
    return result;
}

// Tests each distinct candidate until the receiver answers; *last is the rate found, 0 if none.
void doAutoBaud(const std::shared_ptr<gps::IfGPSHWAccess>& receiver, int board, int channel,
                const std::vector<uint32_t>& candidates, uint32_t* last)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int chn_no = {},", board, channel);
    *last = 0;
    const auto access = updateServices().openUartAccess(board);
    if (!access->isOpen())
        return;
    std::set<uint32_t> tried;
    for (uint32_t rate : candidates) {
        if (!tried.insert(rate).second)
            continue;
        if (testBaudrate(receiver, board, channel, rate, kTestMs) == 0) {
            *last = rate;
            return;
        }
    }
}

} // namespace uart_update_detail

using namespace uart_update_detail;

int setBdRateToHW(int nBoardNo, int chn_no, uint32_t BaudRate)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int chn_no = {},", nBoardNo, chn_no);
    QORIN_LOG_DEBUG("Setting HW to Baudrate  uint32 BaudRate = {},", BaudRate);
    const auto backend = uartBackendOf(nBoardNo);
    if (backend == nullptr || backend->setBaudRate(BaudRate) != ApiSuccess) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

int setFreeRunning(int nBoardNo, int chn_no)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int chn_no = {},", nBoardNo, chn_no);
    const auto backend = uartBackendOf(nBoardNo);
    if (backend == nullptr || backend->setSyncCounter(kSyncCounterNone) != ApiSuccess) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return 0;
}

uint32_t readAdjustedHWBaudRate(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    const auto backend = uartBackendOf(nBoardNo);
    const Prop::Property* rates = gpsUartRates(nBoardNo);
    if (backend == nullptr || rates == nullptr)
        throw std::runtime_error("Error adjusting queried UART Baud");
    float adjusted = 0.0F;
    const int result = AdjustFloatToLower(nullptr, &adjusted, static_cast<float>(backend->getBaudRate()), *rates, 0);
    if (result != 0 && result != -11 && result != 11)
        throw std::runtime_error("Error adjusting queried UART Baud");
    return static_cast<uint32_t>(adjusted);
}

int testBaudrate(const std::shared_ptr<gps::IfGPSHWAccess>& receiver, int nBoardNo, int chn_no, uint32_t baud_rate,
                 uint32_t total_to_ms)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int chn_no = {}, uint32 baud_rate = {}, uint32 total_to_ms = {},",
                      nBoardNo, chn_no, baud_rate, total_to_ms);
    const std::string command = receiver != nullptr ? receiver->getCommTestRequest(nBoardNo, chn_no) : std::string();
    for (int r : {setBdRateToHW(nBoardNo, chn_no, baud_rate), setFreeRunning(nBoardNo, chn_no)}) {
        if (r != 0) {
            QN_CMD_LOG_RESULT(r);
            return r;
        }
    }
    param_update_channels::IfUpdateServices& services = updateServices();
    const auto access = services.openUartAccess(nBoardNo);
    if (!access->isOpen())
        return access->getStatus();
    if (const int flushed = services.swFlushUART(nBoardNo, chn_no, kFlushMs); flushed != 0)
        QN_CMD_LOG_RESULT(flushed);
    if (const int sent = sendCommand(nBoardNo, command); sent != 0) {
        QN_CMD_LOG_RESULT(sent);
        return sent;
    }
    const uint64_t deadline = services.nowMs() + total_to_ms;
    int attempts = 1;
    bool passed = false;
    for (;;) {
        std::string line;
        const int read = services.readUARTLine(nBoardNo, chn_no, kLineMs, line);
        line.erase(0, line.find_first_not_of("\r\n"));
        QORIN_LOG_DEBUG(" std::string sLine = '{}',", line);
        if (isReceiverOutput(line)) {
            QORIN_LOG_DEBUG("nmea sentence found @  uint32 baud_rate = {},", baud_rate);
            passed = true;
            break;
        }
        if (receiver != nullptr && receiver->checkCommTestAnswer(nBoardNo, chn_no, line, baud_rate)) {
            QORIN_LOG_DEBUG("checkCommTestAnswer BaudRate= uint32 baud_rate = {},", baud_rate);
            passed = true;
            break;
        }
        if (read != 0 && read != ERR_INTERNAL_ERROR)
            break; // a read error ends the test
        if (++attempts % 3 == 0)
            (void)sendCommand(nBoardNo, command);
        if (services.nowMs() >= deadline)
            break;
    }
    if (passed) {
        QORIN_LOG_DEBUG("Baudratetest OK @ uint32 baud_rate = {},", baud_rate);
        return combineResult(0, access->getStatus());
    }
    QORIN_LOG_DEBUG("Baudratetest failed @ uint32 baud_rate = {},", baud_rate);
    return combineResult(ERR_INTERNAL_ERROR, access->getStatus());
}

int setGPSUARTBaudRate(int nBoardNo, int chn_no, uint32_t BaudRate, uint32_t* LastBaudrate)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int chn_no = {}, uint32 BaudRate = {}, uint32* LastBaudrate = {},",
                      nBoardNo, chn_no, BaudRate, uni::log::Pointee<uint32_t> {LastBaudrate});
    if (simulationActive.load()) {
        const int result = setBdRateToHW(nBoardNo, chn_no, BaudRate);
        if (result == 0)
            (void)readAdjustedHWBaudRate(nBoardNo); // a check: its error reaches the caller
        return result;
    }
    const auto receiver = receiverOf(nBoardNo);
    const uint32_t old = *LastBaudrate;
    if (BaudRate == old) {
        if (testBaudrate(receiver, nBoardNo, chn_no, old, kQuickTestMs) == 0)
            return 0;
        QORIN_LOG_DEBUG("should be same baudrate, but test failed @ uint32 BaudRate = {},", BaudRate);
        *LastBaudrate = 0;
    } else if (old != 0) {
        return switchRate(receiver, nBoardNo, chn_no, old, BaudRate, LastBaudrate);
    }

    const Prop::Property* rates = gpsUartRates(nBoardNo);
    if (rates == nullptr) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    std::vector<uint32_t> candidates;
    try {
        candidates.push_back(readAdjustedHWBaudRate(nBoardNo));
    } catch (const std::runtime_error&) {
        // the UART's own rate is no candidate then
    }
    candidates.push_back(BaudRate);
    for (const IDElement& element : rates->getElements())
        candidates.push_back(element.getValue().toDW());
    doAutoBaud(receiver, nBoardNo, chn_no, candidates, LastBaudrate);

    const uint32_t found = *LastBaudrate;
    if (found == 0) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    if (found != BaudRate)
        return switchRate(receiver, nBoardNo, chn_no, found, BaudRate, LastBaudrate);
    QORIN_LOG_DEBUG("Autobauding turned up same baudrate. Done. uint32 BaudRate = {},", BaudRate);
    const int result = setBdRateToHW(nBoardNo, chn_no, found);
    if (result != 0) {
        QN_CMD_LOG_RESULT(result);
        return result;
    }
    *LastBaudrate = BaudRate;
    return 0;
}

unsigned getReceiverType(int boardno, int chn_no)
{
    Prop::Board* properties = QorinBoardMgr::instance()->getBoard(boardno)->getProperties();
    const Prop::Property* property =
        prop_util::getChannelProperty(properties, chn_no, PropChannelUART, channelpropuart::uartreceivertype);
    if (property == nullptr || property->getElements().empty()) {
        QORIN_LOG_DEBUG("Unable to deduce Receiver-Type");
        return 0;
    }
    const uint32_t code = property->getElements().front().getValue().toDW();
    return code >= 1 && code <= 7 ? code : 0;
}

int UpdateNMEAMessages(int boardno, int chn_no)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", boardno, chn_no);
    const auto receiver = receiverOf(boardno);
    if (receiver == nullptr)
        return ERR_INTERNAL_ERROR;
    const std::string text = receiver->getNMEAEnableString(uartSettings(boardno, chn_no));
    if (text.empty())
        return 0;
    const auto access = updateServices().openUartAccess(boardno);
    int written = 0;
    if (access->isOpen()) {
        written = sendCommand(boardno, text);
        QN_CMD_LOG_RESULT(written);
    }
    return combineResult(written, access->getStatus());
}

int updateReceiverSettings(int boardno, int chn_no)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", boardno, chn_no);
    const auto receiver = receiverOf(boardno);
    if (receiver == nullptr)
        return ERR_INTERNAL_ERROR;
    const std::vector<std::string> commands = receiver->getReceiverSettingStrings(uartSettings(boardno, chn_no));
    if (commands.empty())
        return 0;
    const auto access = updateServices().openUartAccess(boardno);
    int kept = 0;
    if (access->isOpen()) {
        for (const std::string& text : commands) {
            if (text.empty())
                continue;
            kept = sendCommand(boardno, text); // an earlier failure is only logged
            QN_CMD_LOG_RESULT(kept);
        }
    }
    return combineResult(kept, access->getStatus());
}

int UpdateUart(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    const auto backend = uartBackendOf(nBoardNo);
    if (backend == nullptr) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    QorinUartChannelBlock& settings = uartSettings(nBoardNo, nChannelNo);
    int result = 0;
    try {
        if (getReceiverType(nBoardNo, nChannelNo) != 0 && backend->negotiatesReceiverRate(nChannelNo)) {
            auto* last = reinterpret_cast<uint32_t*>(&settings.words[QorinUartChannelBlock::kLastBaudrate]);
            result = setGPSUARTBaudRate(nBoardNo, nChannelNo, backend->getConfiguredBaudRate(nChannelNo), last);
            QN_CMD_LOG_RESULT(result);
        } else if (backend->setBaudRate(backend->getConfiguredBaudRate(nChannelNo)) != ApiSuccess) {
            result = ERR_INTERNAL_ERROR;
            QN_CMD_LOG_RESULT(result);
        }
    } catch (const std::exception&) {
        result = ERR_INTERNAL_ERROR;
        QN_CMD_LOG_RESULT(result);
    }
    if (settings.words[QorinUartChannelBlock::kMode] == kModeNmea) {
        for (int r : {UpdateNMEAMessages(nBoardNo, nChannelNo), updateReceiverSettings(nBoardNo, nChannelNo)}) {
            QN_CMD_LOG_RESULT(r);
            result = combineResult(result, r);
        }
    }
    if (backend->setSyncCounter(settings.words[QorinUartChannelBlock::kSyncCounter]) != ApiSuccess) {
        QN_CMD_LOG_RESULT(ERR_SET_VALUE);
        result = combineResult(result, ERR_SET_VALUE);
    }
    return result;
}

int ParamUpdateChannelUART(int nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    QORIN_LOG_FUNC_CALL();
    if (!isDeviceTableIndex(nBoardNo)) {
        QN_CMD_LOG_RESULT(ERR_BOARD_NOT_FOUND);
        return ERR_BOARD_NOT_FOUND;
    }
    QORIN_LOG_DEBUG("Start Update Loop");
    const int count = deviceRecord(nBoardNo)->m_channel_counts.uart;
    const bool all = nChannelNo == TARGET_INDEX_ALL;
    if (!all && (nChannelNo < 0 || nChannelNo >= count || nChannelNo >= kUartRecordChannels)) {
        QN_CMD_LOG_RESULT(ERR_UART_CHANNEL_NOT_VALID);
        return ERR_UART_CHANNEL_NOT_VALID;
    }
    int result = 0;
    for (int i = 0; i < count && i < kUartRecordChannels; ++i) {
        if (!all && i != nChannelNo)
            continue;
        const int r = UpdateUart(nBoardNo, i);
        QN_CMD_LOG_RESULT(r);
        result = combineResult(result, r);
        if (!all)
            break;
    }
    if (all && count > kUartRecordChannels) {
        QN_CMD_LOG_RESULT(ERR_UART_CHANNEL_NOT_VALID);
        result = combineResult(result, ERR_UART_CHANNEL_NOT_VALID);
    }
    QORIN_LOG_DEBUG("Done  int ReturnError = {},", result);
    return result;
}
