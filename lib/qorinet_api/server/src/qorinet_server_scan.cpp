// The device scan: what the node consists of, read from the library once the driver is up, and
// the node-info text built from it.

#include "qorinet_api/common/src/node_info_bounds.h"
#include "qorinet_api/server/src/data_server_library.h"
#include "qorinet_api/server/src/hxcor_entry_points.h"
#include "qorinet_api/server/src/qorinet_server.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace qorinet_api {

namespace {

constexpr int kNodeInfoMode = 2;
constexpr uint32_t kScanBufferSize = 2048;
constexpr uint32_t kRefreshBufferSize = 1024;
constexpr const char* kControllerBoardName = "QORIN3-CONTROLLER";
constexpr const char* kUnknownSerial = "FFFFFFFF";

// One work buffer for every query of a scan; answers are texts up to their first zero byte.
class ScanQueries {
public:
    explicit ScanQueries(uint32_t size) : size_(size), buffer_(size, '\0') {}

    // The length query first, then the text of exactly that length.
    bool structSized(const std::string& target, const char* item, std::string& out)
    {
        int length = 0;
        if (entry().KaLoGetParamStruct_strLEN == nullptr || entry().KaLoGetParamStruct_str == nullptr ||
            entry().KaLoGetParamStruct_strLEN(target.c_str(), item, &length) != 0 || length < 0)
            return false;
        const auto wanted = static_cast<size_t>(length) + 1;
        if (buffer_.size() < wanted)
            buffer_.resize(wanted);
        std::memset(buffer_.data(), 0, wanted);
        if (entry().KaLoGetParamStruct_str(target.c_str(), item, buffer_.data(), static_cast<uint32_t>(wanted)) != 0)
            return false;
        out.assign(buffer_.data(), static_cast<size_t>(length));
        return true;
    }

    bool structText(const std::string& target, const char* item, std::string& out)
    {
        if (entry().KaLoGetParamStruct_str == nullptr)
            return false;
        clear();
        if (entry().KaLoGetParamStruct_str(target.c_str(), item, buffer_.data(), size_) != 0)
            return false;
        out = text();
        return true;
    }

    bool xmlText(const std::string& target, const char* item, std::string& out)
    {
        if (entry().KaLoGetParamXML_str == nullptr)
            return false;
        clear();
        // The library's signature takes writable texts.
        std::string targetCopy = target;
        std::string itemCopy = item;
        if (entry().KaLoGetParamXML_str(targetCopy.data(), itemCopy.data(), buffer_.data(), size_) != 0)
            return false;
        out = text();
        return true;
    }

    bool lengthKnown(const std::string& target, const char* item)
    {
        int length = 0;
        return entry().KaLoGetParamStruct_strLEN != nullptr &&
               entry().KaLoGetParamStruct_strLEN(target.c_str(), item, &length) == 0;
    }

private:
    static const HxcorEntryPoints& entry() { return hxcorEntryPoints; }

    void clear()
    {
        if (buffer_.size() < size_ + 1)
            buffer_.resize(size_ + 1);
        std::memset(buffer_.data(), 0, buffer_.size());
    }
    // The library may fill all size_ bytes: the byte behind them stays zero.
    std::string text() const { return std::string(buffer_.data()); }

    uint32_t size_;
    std::vector<char> buffer_;
};

int32_t decimalOf(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::string boardTarget(uint32_t board)
{
    return "BoardID" + std::to_string(board);
}

// Steps shared by the scan and the refresh after a re-initialisation.
void readBoardTexts(ScanQueries& queries, const std::string& target, NodeBoardInfo& board,
                    QORINetBoardDetails& details)
{
    std::string text;
    if (queries.structSized(target, hxcor_item::BoardProperties, text))
        details.properties = text;
    if (queries.structSized(target, hxcor_item::BoardName, text))
        board.boardName = cutToBound(text, kMaxBoardNameLength);
    if (queries.xmlText(target + "/boardproperties/BoardInfo", "SerialNumber", text))
        board.boardSerial = cutToBound(text, kMaxSerialNumberLength);
    if (queries.structText(target + "/Base", hxcor_item::FWCheck, text)) {
        pugi::xml_document check;
        if (check.load_string(text.c_str()))
            board.boardFirmware = cutToBound(check.document_element().attribute("InstalledVersion").as_string(),
                                             kMaxBoardFirmwareLength);
    }
    if (queries.xmlText(target + "/BaseEEPROM", "SVNRevision", text))
        details.baseEepromRevision = text;
    if (queries.xmlText(target + "/ConEEPROM", "SVNRevision", text))
        details.connectorEepromRevision = text;
}

} // namespace

uint32_t QORINetServer::scanDevice()
{
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        if (driverInitialised_)
            return boardCount_;
    }
    if (hxcorEntryPoints.KaLoDriverInit == nullptr)
        return 0;
    int reported = 0;
    const int result = hxcorEntryPoints.KaLoDriverInit(&reported);
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        driverInitResult_ = result;
    }
    if (result != 0) {
        std::printf("QORINetServer::scanDevice: KaLoDriverInit() failed with %d (%s)\n", result,
                    datalib::errorConstant(result).c_str());
        std::fflush(stdout);
        std::lock_guard<std::mutex> hold(stateLock_);
        simulation_ = false;
        boardCount_ = 0;
        return 0;
    }
    // The node-info text lists every board: no more than the library numbers.
    const auto count = static_cast<uint32_t>(
        std::min<int64_t>(std::abs(static_cast<int64_t>(reported)), int64_t {kMaxBoardRecords}));
    const auto setParam = [](int board, int command) {
        if (hxcorEntryPoints.KaLoSetParam_i32 != nullptr)
            hxcorEntryPoints.KaLoSetParam_i32(board, command, 0);
    };

    // Read into local records; other threads see them once complete.
    ScanQueries queries(kScanBufferSize);
    setParam(0, CMD_OPEN_BOARD_ALL);
    setParam(0, CMD_RESET_BOARD_ALL);
    std::vector<NodeBoardInfo> boards;
    std::vector<QORINetBoardDetails> details;
    bool controller = false;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string target = boardTarget(i);
        setParam(static_cast<int>(i), CMD_UPDATE_PARAM_ALL);
        NodeBoardInfo& board = boards.emplace_back();
        board.boardSerial = kUnknownSerial;
        QORINetBoardDetails& extra = details.emplace_back();
        readBoardTexts(queries, target, board, extra);
        if (i == 0 && board.boardName == kControllerBoardName)
            controller = true;
        std::string text;
        if (queries.structText(target, hxcor_item::ChassisNo, text)) {
            board.enclosureIndex = decimalOf(text);
            if (queries.lengthKnown("EnclosureId" + std::to_string(board.enclosureIndex), "EncName") &&
                queries.structText(target, hxcor_item::SlotNo, text))
                board.slotIndex = decimalOf(text) - kFirstBoardSlotNumber;
        }
    }

    int32_t enclosureCount = 1;
    if (std::string text; queries.structText("System", hxcor_item::EnclosureCount, text) && decimalOf(text) != 0)
        enclosureCount = std::min(decimalOf(text), kMaxEnclosureRecords);
    std::string nodeName = getNodeTitle();
    std::string serialOverride;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        serialOverride = serialOverride_;
    }
    std::vector<NodeEnclosureInfo> enclosures;
    for (int32_t e = 0; e < enclosureCount; ++e) {
        const std::string target = "EnclosureId" + std::to_string(e) + "/EncProperties";
        NodeEnclosureInfo enclosure;
        std::string text;
        if (queries.xmlText(target, "EnclosureInfo/SerialNumber", text)) {
            enclosure.serial = cutToBound(text, kMaxSerialNumberLength);
            if (nodeName.empty() && ::strcasecmp(text.c_str(), kUnknownSerial) != 0)
                nodeName = enclosure.serial;
        } else {
            enclosure.serial = kUnknownSerial;
        }
        if (!serialOverride.empty())
            enclosure.serial = serialOverride;
        enclosure.name = queries.xmlText(target, "EnclosureInfo/Name", text) ? cutToBound(text, kMaxEnclosureNameLength)
                                                                              : "QORINet";
        enclosure.slotCount = queries.xmlText(target, "EnclosureInfo/UserSlotCnt", text) ? decimalOf(text) : 2;
        enclosures.push_back(std::move(enclosure));
    }

    {
        std::lock_guard<std::mutex> hold(stateLock_);
        simulation_ = reported < 0;
        boardCount_ = count;
        boards_ = std::move(boards);
        boardDetails_ = std::move(details);
        enclosures_ = std::move(enclosures);
        controllerBoard_ = controller;
        if (nodeName_.empty())
            nodeName_ = nodeName;
    }
    parts_.dataServerV1.server->setBoardCount(count);
    parts_.dataServerV2.server->setBoardCount(count);
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        driverInitialised_ = true;
    }
    if (std::string versions; queries.structText("driver/api", hxcor_item::SystemVersions, versions))
        readSystemVersions(versions);
    setParam(0, CMD_CLOSE_BOARD_ALL);
    return count;
}

void QORINetServer::readSystemVersions(const std::string& text)
{
    pugi::xml_document document;
    if (!document.load_string(text.c_str()))
        return;
    std::string api, driver, enclosureAccess;
    for (pugi::xml_node child : document.document_element().children()) {
        if (child.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute description = child.attribute("Description");
        const pugi::xml_attribute version = child.attribute("Version");
        if (!description || !version)
            break;
        const std::string what = description.as_string();
        const std::string bounded = cutToBound(version.as_string(), kMaxVersionTextLength);
        if (what.find("ZORVATEK QORIN API") != std::string::npos)
            api = bounded;
        else if (what.find("ZORVATEK QORIN Driver") != std::string::npos)
            driver = bounded;
        else if (what.find("ZORVATEK KALO2 Driver") != std::string::npos)
            enclosureAccess = bounded;
    }
    std::lock_guard<std::mutex> hold(stateLock_);
    if (!api.empty())
        apiVersion_ = api;
    if (!driver.empty())
        driverVersion_ = driver;
    if (!enclosureAccess.empty())
        enclosureAccessVersion_ = enclosureAccess;
}

void QORINetServer::refreshBoardInfo(uint32_t board)
{
    NodeBoardInfo record;
    QORINetBoardDetails details;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        if (board >= boards_.size())
            return;
        record = boards_[board];
        details = board < boardDetails_.size() ? boardDetails_[board] : QORINetBoardDetails {};
    }
    ScanQueries queries(kRefreshBufferSize);
    readBoardTexts(queries, boardTarget(board), record, details);
    std::lock_guard<std::mutex> hold(stateLock_);
    if (board >= boards_.size())
        return;
    boards_[board].boardName = record.boardName;
    boards_[board].boardSerial = record.boardSerial;
    boards_[board].boardFirmware = record.boardFirmware;
    if (boardDetails_.size() <= board)
        boardDetails_.resize(boards_.size());
    details.blockSize = boardDetails_[board].blockSize;
    boardDetails_[board] = details;
}

std::vector<QORINetBoardDetails> QORINetServer::boardDetails() const
{
    std::lock_guard<std::mutex> hold(stateLock_);
    return boardDetails_;
}

std::string QORINetServer::buildNodeInfo(int mode, const uni::IpAddressPair& client)
{
    if (mode != kNodeInfoMode)
        return {};
    struct Snapshot {
        bool fromClient = false;
        bool clientConnected = false;
        bool initialised = false;
        QORINetClientRecord client;
        std::string softwareVersion, hardwareAddress, nodeName, api, driver, enclosureAccess, firmware;
        bool dhcp = false, simulation = false, realtime = false;
        uint32_t boardCount = 0;
        int32_t syncState = 0;
        std::vector<NodeBoardInfo> boards;
        std::vector<NodeEnclosureInfo> enclosures;
    } s;
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        s.clientConnected = clientConnected_;
        s.fromClient = clientConnected_ && !client_.address.empty() && client_.address == client.getAddress();
        s.initialised = driverInitialised_;
        if (s.initialised) {
            s.client = client_;
            s.softwareVersion = softwareVersion_;
            s.hardwareAddress = hardwareAddress_;
            s.nodeName = nodeName_;
            s.api = apiVersion_;
            s.driver = driverVersion_;
            s.enclosureAccess = enclosureAccessVersion_;
            s.firmware = firmwareVersion_;
            s.dhcp = dhcp_;
            s.simulation = simulation_;
            s.realtime = realtime_;
            s.boardCount = boardCount_;
            s.syncState = syncState_;
            s.boards = boards_;
            s.enclosures = enclosures_;
        }
    }
    if (s.fromClient)
        ownEvents_.postLatest(kActivityEvent, kActivityEvent, nullptr, 0);
    if (!s.initialised)
        return {};
    const uni::IpAddressPair server = uni::findSubnetMatch(getAddresses(), client);
    if (server.getAddress().empty())
        return {};

    pugi::xml_document document;
    const pugi::xml_node netBase =
        buildNetBaseXml(document, kNodeInfoCmdVersion, s.softwareVersion, server.getAddress(), server.getNetmask(),
                        getPorts(), client.getAddress(), s.dhcp ? kNodeModeDhcp : 0, s.hardwareAddress);
    if (!netBase)
        return {};
    if (s.clientConnected)
        buildNetClientXml(netBase.parent(), s.client.protocol, s.client.swVersion, s.client.address,
                          s.client.netmask, s.client.ctrlPort);
    std::vector<std::string> features;
    if (s.realtime)
        features.emplace_back("realtime");
    const pugi::xml_node node = buildNodeXml(netBase.parent(), s.boardCount, s.simulation,
                                             static_cast<uint32_t>(s.enclosures.size()), s.nodeName,
                                             static_cast<uint32_t>(s.syncState), s.api, s.driver, s.enclosureAccess,
                                             s.firmware, features);
    if (node) {
        buildBoardListXml(node, s.boards);
        buildEnclosureListXml(node, s.enclosures);
    }
    return nodeInfoToString(document);
}

} // namespace qorinet_api
