// Node-info XML parsers: what a peer's node-info text or discovery request can make of them.

#include "fuzz_target.h"

#include "qorinet_api/common/src/node_info_xml.h"
#include "xml_wrapper/xml_text.h"

#include <stdexcept>

namespace fuzz_node_info {

// The values are filled by reference, so a parse that throws may leave some of them set; they are
// used only after parse returned true.
struct NetBase {
    uint32_t version = 0, ctrl = 0, data = 0, mode = 0;
    std::string sw, addr, mask, client, hw;

    bool parse(const pugi::xml_node& document)
    {
        // The arguments follow the parser's order, not that of the fields. Neighbours share a
        // type, so a swapped pair would still compile.
        return qorinet_api::parseNetBaseXml(document, version, sw, addr, mask, ctrl, data, client, mode, hw);
    }
};

// Holds what one parse of the node part yields. The serial is read but not handed to the writer
// below, so the round trip does not compare it.
struct Node {
    uint32_t encCount = 0, boardCount = 0, sync = 0;
    bool simulation = false;
    std::string name, api, driver, encAccess, firmware, serial;
    std::vector<std::string> features;

    bool parse(const pugi::xml_node& document)
    {
        return qorinet_api::parseNodeXml(document, encCount, boardCount, simulation, name, sync, api, driver,
                                         encAccess, firmware, serial, features);
    }
};

} // namespace fuzz_node_info

QN_FUZZ_TARGET(node_info)
{
    using namespace fuzz_node_info;
    pugi::xml_document document;
    // Text that is not well-formed XML ends the run here as a normal outcome.
    if (!document.load_buffer(data, size))
        return 0;

    NetBase netBase;
    Node node;
    bool netBaseRead = false;
    bool nodeRead = false;
    // Each parser has its own try, so a throw in one neither skips the others nor sets its flag.
    // Only these two exception types are accepted; another one leaves the target.
    try {
        netBaseRead = netBase.parse(document);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    try {
        nodeRead = node.parse(document);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    try {
        uint32_t version = 0;
        std::string sw, addr, mask;
        qorinet_api::parseNetClientXml(document, version, sw, addr, mask);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }

    // A successful read written and read again gives the same values; the writer takes only
    // what XML allows, so a text that holds more comes back without it, and whatever the values
    // the written text is XML text.
    const auto same = [](const std::string& read, const std::string& reread) {
        // The reread text must be XML text in every case. Equality is waived only if the first
        // reading held something XML forbids: "eth0" must come back as "eth0", while a text with
        // the character 0x01 may come back changed.
        return xpugi::isXmlText(reread) && (reread == read || !xpugi::isXmlText(read));
    };
    if (netBaseRead) {
        pugi::xml_document written;
        qorinet_api::QORINetPorts ports(netBase.ctrl, netBase.data);
        // The mask is not passed on, so it is not among the values compared below.
        qorinet_api::buildNetBaseXml(written, netBase.version, netBase.sw, netBase.addr, 0, ports, netBase.client,
                                     netBase.mode, netBase.hw);
        FUZZ_CHECK(xpugi::isXmlText(qorinet_api::nodeInfoToString(written)));
        NetBase reread;
        // Outside a try on purpose of the check: text the writer made must parse without throwing.
        FUZZ_CHECK(reread.parse(written));
        FUZZ_CHECK(reread.version == netBase.version && reread.ctrl == netBase.ctrl && reread.data == netBase.data);
        FUZZ_CHECK(reread.mode == netBase.mode && same(netBase.sw, reread.sw) && same(netBase.addr, reread.addr));
    }
    if (nodeRead) {
        pugi::xml_document written;
        // This writer fills a node it is given, so the root element has to exist first.
        const pugi::xml_node cmd = written.append_child("Cmd");
        qorinet_api::buildNodeXml(cmd, node.boardCount, node.simulation, node.encCount, node.name, node.sync,
                                  node.api, node.driver, node.encAccess, node.firmware, node.features);
        FUZZ_CHECK(xpugi::isXmlText(qorinet_api::nodeInfoToString(written)));
        Node reread;
        FUZZ_CHECK(reread.parse(written));
        FUZZ_CHECK(reread.boardCount == node.boardCount && reread.simulation == node.simulation);
        // The counts must match before the loop, which indexes both lists with the same i.
        FUZZ_CHECK(same(node.name, reread.name) && reread.features.size() == node.features.size());
        for (size_t i = 0; i < node.features.size(); ++i)
            FUZZ_CHECK(same(node.features[i], reread.features[i]));
    }
    return 0;
}
