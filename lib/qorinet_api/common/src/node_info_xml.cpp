#include "qorinet_api/common/src/node_info_xml.h"

#include "qorinet_api/common/src/node_info_bounds.h"
#include "uni/netif/ip_address_pair.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <climits>
#include <exception>
#include <stdexcept>

namespace qorinet_api {

namespace {

// Whatever a text holds, the document stays one that every strict XML parser reads.
pugi::xml_node appendValue(pugi::xml_node parent, const char* name, const std::string& text)
{
    pugi::xml_node element = parent.append_child(name);
    xpugi::setNodeText(element, xmlText(text));
    return element;
}

void appendNumber(pugi::xml_node parent, const char* name, uint32_t value)
{
    appendValue(parent, name, std::to_string(value));
}

void appendSigned(pugi::xml_node parent, const char* name, int32_t value)
{
    appendValue(parent, name, std::to_string(value));
}

void appendNetBaseHead(pugi::xml_node netBase, uint32_t cmdVersion, const std::string& swVersion,
                       const std::string& netAddr, uint32_t netmask)
{
    appendNumber(netBase, "cmd-version", cmdVersion);
    appendValue(netBase, "sw-version", swVersion);
    appendValue(netBase, "net-addr", netAddr);
    appendValue(netBase, "net-mask", uni::ipU32ToText(netmask));
}

// Builders leave what they appended so far and answer a null handle when building fails.
template <class Build>
pugi::xml_node guarded(Build build)
{
    try {
        return build();
    } catch (const std::exception&) {
        return {};
    }
}

template <class Item, class Fill>
pugi::xml_node appendList(pugi::xml_node node, const char* listName, const char* entryName,
                          const std::vector<Item>& items, Fill fill)
{
    return guarded([&] {
        pugi::xml_node list = node.append_child(listName);
        for (const Item& item : items)
            fill(list.append_child(entryName), item);
        return list;
    });
}

// "stoul" that refuses what does not fit the 32-bit output instead of cutting it.
uint32_t toU32(const std::string& text)
{
    const unsigned long value = std::stoul(text, nullptr, 10);
    if (value > UINT32_MAX)
        throw std::out_of_range("stoul");
    return static_cast<uint32_t>(value);
}

pugi::xml_node messageElement(const pugi::xml_node& document, const char* name)
{
    return document.child("Cmd").child(name);
}

// Calls store with the trimmed text of the first child element of that name, when there is one.
template <class Store>
void readValue(const pugi::xml_node& message, const char* name, Store store)
{
    const pugi::xml_node element = message.child(name);
    if (element)
        store(xpugi::getNodeText(element));
}

// The four values NetBase and NetClient begin with.
void readNetHead(const pugi::xml_node& message, uint32_t& cmdVersion, std::string& swVersion, std::string& netAddr,
                 std::string& netMask)
{
    readValue(message, "cmd-version", [&](const std::string& text) { cmdVersion = toU32(text); });
    readValue(message, "sw-version", [&](const std::string& text) { swVersion = text; });
    readValue(message, "net-addr", [&](const std::string& text) { netAddr = text; });
    readValue(message, "net-mask", [&](const std::string& text) { netMask = text; });
}

} // namespace

pugi::xml_node buildNetBaseXml(pugi::xml_node parent, uint32_t cmdVersion, const std::string& swVersion,
                               const std::string& netAddr, uint32_t netmask, const QORINetPorts& ports,
                               const std::string& clientAddr, uint32_t mode, const std::string& hwAddr)
{
    return guarded([&] {
        pugi::xml_node cmd = parent.append_child("Cmd");
        pugi::xml_node netBase = cmd.append_child("NetBase");
        appendNetBaseHead(netBase, cmdVersion, swVersion, netAddr, netmask);
        appendNumber(netBase, "ctrl_port", ports.getCtrlPort());
        appendNumber(netBase, "data_port", ports.getDataPort());
        appendNumber(netBase, "mode", mode);
        if (!hwAddr.empty())
            appendValue(netBase, "hw-addr", hwAddr);
        if (!clientAddr.empty())
            appendValue(netBase, "client-addr", clientAddr);
        pugi::xml_node log = cmd.append_child("Log");
        appendNumber(log, "log_port", ports.getLogPort());
        return netBase;
    });
}

pugi::xml_node buildNetClientXml(pugi::xml_node parent, uint32_t cmdVersion, const std::string& swVersion,
                                 const std::string& netAddr, const std::string& netMask, uint32_t ctrlPort)
{
    return guarded([&] {
        pugi::xml_node client = parent.append_child("NetClient");
        appendNumber(client, "cmd-version", cmdVersion);
        appendValue(client, "sw-version", swVersion);
        appendValue(client, "net-addr", netAddr);
        appendValue(client, "net-mask", netMask);
        appendNumber(client, "ctrl_port", ctrlPort);
        return parent;
    });
}

pugi::xml_node buildNodeXml(pugi::xml_node parent, uint32_t boardCount, bool simulation, uint32_t enclosureCount,
                            const std::string& name, uint32_t syncState, const std::string& api,
                            const std::string& driver, const std::string& enclosureAccess,
                            const std::string& firmware, const std::vector<std::string>& features)
{
    return guarded([&] {
        pugi::xml_node node = parent.append_child("Node");
        appendNumber(node, "board_cnt", boardCount);
        appendValue(node, "simulation", simulation ? "1" : "0");
        appendNumber(node, "enc_cnt", enclosureCount);
        appendValue(node, "name", name);
        appendNumber(node, "sync_state", syncState);
        appendValue(node, "firmware", firmware);
        appendValue(node, "api", api);
        appendValue(node, "driver", driver);
        appendValue(node, "enc_access", enclosureAccess);
        if (!features.empty()) {
            pugi::xml_node list = node.append_child("features");
            for (const std::string& feature : features)
                list.append_child("feature").append_attribute("name").set_value(xmlText(feature).c_str());
        }
        return node;
    });
}

pugi::xml_node buildBoardListXml(pugi::xml_node node, const std::vector<NodeBoardInfo>& boards)
{
    return appendList(node, "BoardList", "Board", boards, [](pugi::xml_node entry, const NodeBoardInfo& board) {
        appendValue(entry, "board_name", board.boardName);
        appendValue(entry, "board_serial", board.boardSerial);
        appendValue(entry, "board_firmware", board.boardFirmware);
        appendSigned(entry, "slot_idx", board.slotIndex);
        appendSigned(entry, "enc_idx", board.enclosureIndex);
    });
}

pugi::xml_node buildEnclosureListXml(pugi::xml_node node, const std::vector<NodeEnclosureInfo>& enclosures)
{
    return appendList(node, "EnclosureList", "Enclosure", enclosures,
                      [](pugi::xml_node entry, const NodeEnclosureInfo& enclosure) {
                          appendValue(entry, "enc_name", enclosure.name);
                          appendValue(entry, "enc_serial", enclosure.serial);
                          appendSigned(entry, "slot_cnt", enclosure.slotCount);
                      });
}

pugi::xml_node buildNetBaseScanXml(pugi::xml_node parent, uint32_t cmdVersion, const std::string& swVersion,
                                   const std::string& netAddr, uint32_t netmask, uint32_t port)
{
    return guarded([&] {
        pugi::xml_node netBase = parent.append_child("Cmd").append_child("NetBase");
        appendNetBaseHead(netBase, cmdVersion, swVersion, netAddr, netmask);
        appendNumber(netBase, "port", port);
        return netBase;
    });
}

// pugixml closes an empty element with " />"; the node-info text has no blank there. Only tag
// ends are touched: text and attribute values keep whatever they hold.
std::string nodeInfoToString(const pugi::xml_document& document)
{
    const std::string printed = xpugi::toString(document, false);
    std::string text;
    text.reserve(printed.size());
    bool inTag = false;
    bool inQuote = false;
    for (size_t i = 0; i < printed.size(); ++i) {
        const char c = printed[i];
        if (inTag && !inQuote && c == ' ' && printed.compare(i, 3, " />") == 0)
            continue;
        if (inTag && c == '"')
            inQuote = !inQuote;
        else if (!inQuote && c == '<')
            inTag = true;
        else if (!inQuote && c == '>')
            inTag = false;
        text += c;
    }
    return text;
}

bool parseNetBaseXml(const pugi::xml_node& document, uint32_t& cmdVersion, std::string& swVersion,
                     std::string& netAddr, std::string& netMask, uint32_t& ctrlPort, uint32_t& dataPort,
                     std::string& clientAddr, uint32_t& mode, std::string& hwAddr)
{
    const pugi::xml_node message = messageElement(document, "NetBase");
    if (!message)
        return false;
    readNetHead(message, cmdVersion, swVersion, netAddr, netMask);
    readValue(message, "ctrl_port", [&](const std::string& text) { ctrlPort = toU32(text); });
    readValue(message, "data_port", [&](const std::string& text) { dataPort = toU32(text); });
    readValue(message, "mode", [&](const std::string& text) { mode = toU32(text); });
    readValue(message, "hw-addr", [&](const std::string& text) { hwAddr = text; });
    readValue(message, "client-addr", [&](const std::string& text) { clientAddr = text; });
    return true;
}

bool parseNetClientXml(const pugi::xml_node& document, uint32_t& cmdVersion, std::string& swVersion,
                       std::string& netAddr, std::string& netMask)
{
    const pugi::xml_node message = messageElement(document, "NetClient");
    if (!message)
        return false;
    readNetHead(message, cmdVersion, swVersion, netAddr, netMask);
    // Checked like the other numbers although nobody asks for it.
    readValue(message, "ctrl_port", [&](const std::string& text) { toU32(text); });
    return true;
}

bool parseNodeXml(const pugi::xml_node& document, uint32_t& enclosureCount, uint32_t& boardCount, bool& simulation,
                  std::string& name, uint32_t& syncState, std::string& api, std::string& driver,
                  std::string& enclosureAccess, std::string& firmware, std::string& firstEnclosureSerial,
                  std::vector<std::string>& features)
{
    const pugi::xml_node message = messageElement(document, "Node");
    if (!message)
        return false;
    readValue(message, "board_cnt", [&](const std::string& text) { boardCount = toU32(text); });
    readValue(message, "simulation", [&](const std::string& text) { simulation = std::stoi(text, nullptr, 10) != 0; });
    readValue(message, "enc_cnt", [&](const std::string& text) { enclosureCount = toU32(text); });
    readValue(message, "name", [&](const std::string& text) { name = text; });
    readValue(message, "sync_state", [&](const std::string& text) { syncState = toU32(text); });
    readValue(message, "firmware", [&](const std::string& text) { firmware = text; });
    readValue(message, "api", [&](const std::string& text) { api = text; });
    readValue(message, "driver", [&](const std::string& text) { driver = text; });
    readValue(message, "enc_access", [&](const std::string& text) { enclosureAccess = text; });

    firstEnclosureSerial = xpugi::getNodeText(message.child("EnclosureList").child("Enclosure").child("enc_serial"));
    features.clear();
    if (const pugi::xml_node list = message.child("features")) {
        for (const pugi::xml_node feature : list.children("feature"))
            features.push_back(feature.attribute("name").value());
    }
    return true;
}

} // namespace qorinet_api
