#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_operations.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/one_wire_search.h"

namespace teds {

namespace {

// Undoes the family's routing on every way out of an entry point.
class PreparedChannel {
public:
    PreparedChannel(IfTEDSHWAccess& access, int boardno, int aichnno)
        : access_(access), boardno_(boardno), aichnno_(aichnno)
    {
    }
    ~PreparedChannel() { access_.restoreHardware(boardno_, aichnno_); }
    PreparedChannel(const PreparedChannel&) = delete;
    PreparedChannel& operator=(const PreparedChannel&) = delete;

private:
    IfTEDSHWAccess& access_;
    int boardno_;
    int aichnno_;
};

enum class OnWarning { stop, goOn };

// The "SupportTEDS" check (unless the options skip it), the family's preparation, the work and
// the restoration.
template <class Scope, class Work>
int32_t runFramed(Scope& qorinTraceScope, IfTEDSHWAccess& access, int boardno, int aichnno, int options,
                  OnWarning onWarning, Work&& work)
{
    if ((options & kSkipFeatureCheck) == 0 && !IsChannelAIFeatureSupported(boardno, aichnno, "SupportTEDS")) {
        logNonZero(qorinTraceScope, ERROR_TEDS_NOT_SUPPORTED);
        return ERROR_TEDS_NOT_SUPPORTED;
    }
    const PreparedChannel prepared(access, boardno, aichnno);
    const int32_t preparation = access.prepareHardware(boardno, aichnno);
    logNonZero(qorinTraceScope, preparation);
    if (preparation > 0 || (preparation < 0 && onWarning == OnWarning::stop))
        return preparation;
    return work();
}

} // namespace

TEDSHWCache& TEDSHWAccessCommon::channelCache(int boardno, int aichnno)
{
    return *PropCall(boardno).board().getTedsChain(aichnno);
}

std::vector<rompagedata_t> TEDSHWAccessCommon::searchLine(IfTEDSHWConnection& connection)
{
    std::vector<rompagedata_t> codes;
    OneWireSearch search(connection);
    for (bool found = search.first(); found; found = search.next())
        codes.push_back(search.romCode());
    return codes;
}

std::shared_ptr<IfTEDSHWConnection> TEDSHWAccessCommon::createConnection(int boardno, int aichnno)
{
    return makeDS2482Connection(boardno, getI2CChannel(boardno, aichnno));
}

std::pair<int32_t, int32_t> TEDSHWAccessCommon::getBridgeLocation(int boardno, int aichnno)
{
    return {kBridgeAddress, static_cast<int32_t>(getI2CChannel(boardno, aichnno))};
}

int32_t TEDSHWAccessCommon::identifyTEDS(IfTEDSData& data, int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    QORIN_LOG_FUNC_CALL();
    return runFramed(qorinTraceScope, *this, boardno, aichnno, 0, OnWarning::goOn, [&]() -> int32_t {
        rompagedata_t code;
        int32_t result = readROMCode(createConnection(boardno, aichnno), code);
        if (result == 0)
            result = decodeROM(code, data);
        logNonZero(qorinTraceScope, result);
        return result;
    });
}

int32_t TEDSHWAccessCommon::identifyTEDSChain(TEDSChain& chain, int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    QORIN_LOG_FUNC_CALL();
    chain.clear();
    return runFramed(qorinTraceScope, *this, boardno, aichnno, 0, OnWarning::stop, [&]() -> int32_t {
        const std::shared_ptr<IfTEDSHWConnection> connection = createConnection(boardno, aichnno);
        rompagedata_t code;
        const int32_t read = readROMCode(connection, code);
        std::vector<rompagedata_t> codes;
        if (read == 0)
            codes.push_back(code);
        else if (read == ERROR_TEDS_CRC)
            codes = searchLine(*connection);
        else
            return read;
        if (codes.empty())
            return WARNING_TEDS_NOT_FOUND;
        int32_t result = 0;
        for (const rompagedata_t& found : codes) {
            auto data = std::make_shared<TEDSData>();
            result = decodeROM(found, *data);
            logNonZero(qorinTraceScope, result);
            if (result > 0)
                return result;
            chain.push_back(std::move(data));
        }
        return result;
    });
}

int32_t TEDSHWAccessCommon::readChip(IfTEDSHWConnection& connection, const std::shared_ptr<IfTEDSData>& data,
                                     const rompagedata_t& code, int multiDrop, int options, TEDSHWCache& cache)
{
    QORIN_TRACE_SCOPE(3, "");
    const auto failed = [&](int32_t result) {
        logNonZero(qorinTraceScope, result);
        return result > 0;
    };
    if (const int32_t result = decodeROM(code, *data); failed(result))
        return result;
    memoryimage_t image;
    const auto optionBits = static_cast<uint32_t>(options);
    if (const int32_t result = readEEPromData(connection, *data, multiDrop, optionBits, image); failed(result))
        return result;
    std::optional<IOPortsData> ports;
    if (data->hasIOPorts()) {
        ports.emplace();
        if (const int32_t result = readIOPorts(connection, *data, multiDrop, *ports); failed(result))
            return result;
    }
    copyEEPromData(*data, image, optionBits);
    cache.put(options, code, data);
    data->setIOPorts(ports);
    return 0;
}

int32_t TEDSHWAccessCommon::readTEDS(std::shared_ptr<IfTEDSData> data, int boardno, int aichnno, int options)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    QORIN_LOG_FUNC_CALL();
    return runFramed(qorinTraceScope, *this, boardno, aichnno, options, OnWarning::stop,
                     [&] { return readTEDSPrepared(data, boardno, aichnno, options); });
}

int32_t TEDSHWAccessCommon::readTEDSPrepared(const std::shared_ptr<IfTEDSData>& data, int boardno, int aichnno,
                                             int options)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    QORIN_LOG_FUNC_CALL();
    const std::shared_ptr<IfTEDSHWConnection> connection = createConnection(boardno, aichnno);
    rompagedata_t code;
    if (const int32_t result = readROMCode(connection, code); result != 0) {
        logNonZero(qorinTraceScope, result);
        return result;
    }
    TEDSHWCache& cache = channelCache(boardno, aichnno);
    cache.clear();
    return readChip(*connection, data, code, kSkipRom, options, cache);
}

int32_t TEDSHWAccessCommon::readTEDSChain(TEDSChain& chain, int boardno, int aichnno, int options)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    QORIN_LOG_FUNC_CALL();
    return runFramed(qorinTraceScope, *this, boardno, aichnno, options, OnWarning::stop,
                     [&] { return readTEDSChainPrepared(chain, boardno, aichnno, options); });
}

int32_t TEDSHWAccessCommon::readTEDSChainPrepared(TEDSChain& chain, int boardno, int aichnno, int options)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    QORIN_LOG_FUNC_CALL();
    TEDSHWCache& cache = channelCache(boardno, aichnno);
    const std::shared_ptr<IfTEDSHWConnection> connection = createConnection(boardno, aichnno);
    rompagedata_t code;
    const int32_t read = readROMCode(connection, code);
    if (read == WARNING_TEDS_NOT_FOUND) {
        cache.clear();
        return read;
    }
    std::vector<rompagedata_t> codes {code};
    if (const int32_t result = read > 0 ? searchLineAndConfigure(*connection, codes) : 0; result != 0) {
        logNonZero(qorinTraceScope, result);
        return result;
    }
    if (codes.empty()) {
        cache.clear();
        return WARNING_TEDS_NOT_FOUND;
    }
    cache.retainOnly(codes);
    const int multiDrop = codes.size() > 1 ? kMatchRom : kSkipRom;
    TEDSChain found;
    for (const rompagedata_t& chip : codes) {
        if (cache.contains(options, chip)) {
            found.push_back(cache.get(chip, options));
            continue;
        }
        auto data = std::make_shared<TEDSData>();
        if (const int32_t result = readChip(*connection, data, chip, multiDrop, options, cache); result > 0)
            return result;
        found.push_back(std::move(data));
    }
    chain = std::move(found);
    return 0;
}

int32_t TEDSHWAccessCommon::writeTEDS(std::shared_ptr<IfTEDSData> data, int boardno, int aichnno, int options)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    QORIN_LOG_FUNC_CALL();
    return runFramed(qorinTraceScope, *this, boardno, aichnno, options, OnWarning::stop,
                     [&] { return writeTEDSPrepared(*data, boardno, aichnno, options); });
}

} // namespace teds
