// The node announce of the system-settings server built from the node-info text the server
// daemon hands over: the announce carries the text with the announced address and netmask and
// without the client's address, or, for a text that is no document or does not fit one
// datagram, the server's own identity; and its length and bytes sit where the framing needs
// them.

#include "fuzz_target.h"

#include "qorinet_api/system/src/qorinet_node_announce.h"
#include "xml_wrapper/xpugi.h"

#include <cstring>
#include <string>
#include <vector>

namespace fuzz_node_announce {

class GivenIdentity : public qorinet_api::QORINetSysIdentBuilder {
public:
    explicit GivenIdentity(std::string text) : text_(std::move(text)) {}
    std::string identityText() override { return text_; }

private:
    std::string text_;
};

size_t countOf(const pugi::xml_document& document, const char* path)
{
    return document.document_element().select_nodes(path).size();
}

} // namespace fuzz_node_announce

QN_FUZZ_TARGET(node_announce)
{
    using namespace fuzz_node_announce;
    const std::string text(fuzz::textOf(data, size));
    GivenIdentity identity(text);
    qorinet_api::QORINetNodeAnnounce announce;
    announce.setIdentityBuilder(&identity);
    announce.setVersionText("1.2.3");
    const uni::IpAddressPair address("10.1.2.3", "255.255.0.0");

    std::vector<uint8_t> message;
    announce.buildIdentity(address, message);
    uint32_t length = 0;
    FUZZ_CHECK(message.size() >= qorinet_api::kMessageOverhead + 4);
    std::memcpy(&length, message.data() + sizeof(qorinet_api::QORINetMessageHeader), 4);
    FUZZ_CHECK(message.size() == qorinet_api::kMessageOverhead + 4 + length);
    FUZZ_CHECK(length <= qorinet_api::kMaxAnnounceIdentity);
    const std::string sent(reinterpret_cast<const char*>(message.data()) + sizeof(qorinet_api::QORINetMessageHeader) + 4,
                           length);

    const std::string patched = announce.patchIdentity(address, text);
    if (sent != patched) {
        FUZZ_CHECK(sent == announce.ownIdentity(address));
        FUZZ_CHECK(patched.empty() || patched.size() > qorinet_api::kMaxAnnounceIdentity || text.empty());
        return 0;
    }
    pugi::xml_document given;
    pugi::xml_document announced;
    FUZZ_CHECK(given.load_buffer(text.data(), text.size()));
    FUZZ_CHECK(announced.load_string(sent.c_str()));
    if (const pugi::xml_node netAddr = announced.document_element().select_node("NetBase/net-addr").node())
        FUZZ_CHECK(xpugi::getNodeText(netAddr) == "10.1.2.3");
    if (const pugi::xml_node netMask = announced.document_element().select_node("NetBase/net-mask").node())
        FUZZ_CHECK(xpugi::getNodeText(netMask) == "255.255.0.0");
    const size_t clients = countOf(given, "NetBase/client-addr");
    FUZZ_CHECK(countOf(announced, "NetBase/client-addr") == (clients > 0 ? clients - 1 : 0));
    return 0;
}
