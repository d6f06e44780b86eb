// IP address texts: dotted addresses with prefixes, inet_addr forms, and address lists as XML.

#include "fuzz_target.h"

#include "uni/netif/ip_address_pair.h"
#include "xml_wrapper/xml_text.h"

#include <arpa/inet.h>

#include <algorithm>

#include <bit>

namespace fuzz_ip_text {

void checkPair(const std::string& text)
{
    const uni::IpAddressPair pair = uni::parseIpAddressPair(text);
    if (pair.isEmpty())
        return;
    const uint32_t mask = ntohl(pair.getNetmask());
    const int prefix = std::popcount(mask);
    FUZZ_CHECK(mask == (prefix == 0 ? 0u : ~0u << (32 - prefix)));
    // Plain decimal reads the same with either reader, and the pair reads back as itself.
    const uint32_t address = uni::ipTextToU32(pair.getAddress());
    FUZZ_CHECK(uni::ipU32ToText(address) == pair.getAddress());
    FUZZ_CHECK(uni::parseIpAddressPair(pair.getAddress() + "/" + std::to_string(prefix)) == pair);
    const uni::Ipv6Check check = uni::isIpv6Address(pair.getAddress());
    FUZZ_CHECK(!check.isIpv6 && !check.failed);
    FUZZ_CHECK(uni::broadcastOf(address, pair.getNetmask()) == pair.getBroadcast());
}

void checkList(const std::string& xml)
{
    const uni::IpAddressPairVec pairs = uni::ipAddressPairVecFromXml(xml);
    const uni::IpAddressPairVec reread = uni::ipAddressPairVecFromXml(uni::ipAddressPairVecToXml(pairs));
    // An address that is not XML text is mended in the print; what is read back stays so.
    const bool xmlTexts = std::all_of(pairs.begin(), pairs.end(),
                                      [](const uni::IpAddressPair& pair) { return xpugi::isXmlText(pair.getAddress()); });
    if (xmlTexts)
        FUZZ_CHECK(reread == pairs);
    else
        FUZZ_CHECK(uni::ipAddressPairVecFromXml(uni::ipAddressPairVecToXml(reread)) == reread);
}

} // namespace fuzz_ip_text

QN_FUZZ_TARGET(ip_text)
{
    using namespace fuzz_ip_text;
    const std::string text(fuzz::textOf(data, size));
    checkPair(text);
    const uint32_t value = uni::ipTextToU32(text);
    FUZZ_CHECK(uni::ipTextToU32(uni::ipU32ToText(value)) == value);
    FUZZ_CHECK(uni::ipFromOctets(uni::ipOctet0(value), uni::ipOctet1(value), uni::ipOctet2(value),
                                 uni::ipOctet3(value)) == value);
    uni::isIpv6Address(text);
    checkList(text);
    return 0;
}
