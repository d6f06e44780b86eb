#include "qorin_api/top_level_api/can/can_netlink_messages.h"

#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace can_socket_utils_proxy::netlink {

namespace {

constexpr size_t kAlignment = 4;
constexpr uint32_t kFdMode = CAN_CTRLMODE_FD;

class MessageWriter {
public:
    MessageWriter(uint16_t type, uint16_t flags, uint32_t sequence)
    {
        nlmsghdr header {};
        header.nlmsg_type = type;
        header.nlmsg_flags = flags;
        header.nlmsg_seq = sequence;
        put(&header, sizeof header);
        ifinfomsg link {};
        link.ifi_family = AF_UNSPEC;
        put(&link, sizeof link);
    }

    size_t begin(uint16_t type)
    {
        const size_t at = bytes_.size();
        const rtattr attribute {0, type};
        put(&attribute, sizeof attribute);
        return at;
    }
    // The length covers what the attribute holds; the padding after it does not.
    void end(size_t at)
    {
        const auto length = static_cast<uint16_t>(bytes_.size() - at);
        std::memcpy(bytes_.data() + at + offsetof(rtattr, rta_len), &length, sizeof length);
        bytes_.resize((bytes_.size() + kAlignment - 1) / kAlignment * kAlignment, 0);
    }
    void attribute(uint16_t type, const void* data, size_t size)
    {
        const size_t at = begin(type);
        put(data, size);
        end(at);
    }
    std::vector<uint8_t> finish()
    {
        const auto length = static_cast<uint32_t>(bytes_.size());
        std::memcpy(bytes_.data() + offsetof(nlmsghdr, nlmsg_len), &length, sizeof length);
        return std::move(bytes_);
    }

private:
    void put(const void* data, size_t size)
    {
        const auto* first = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), first, first + size);
    }

    std::vector<uint8_t> bytes_;
};

bool fitsInterfaceName(const std::string& name)
{
    return !name.empty() && name.size() < IFNAMSIZ;
}

template <class T>
T readAt(std::span<const uint8_t> bytes, size_t offset = 0)
{
    T value {};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// The payload of the first attribute of `type` in a run of attributes; none when it is missing
// or the run is malformed.
std::optional<std::span<const uint8_t>> findAttribute(std::span<const uint8_t> run, uint16_t type)
{
    while (run.size() >= sizeof(rtattr)) {
        const auto attribute = readAt<rtattr>(run);
        if (attribute.rta_len < sizeof(rtattr) || attribute.rta_len > run.size())
            return std::nullopt;
        if ((attribute.rta_type & NLA_TYPE_MASK) == type)
            return run.subspan(sizeof(rtattr), attribute.rta_len - sizeof(rtattr));
        const size_t step = (attribute.rta_len + kAlignment - 1) / kAlignment * kAlignment;
        run = run.subspan(std::min(step, run.size()));
    }
    return std::nullopt;
}

std::optional<can_bittiming_const> dataLimitsOf(std::span<const uint8_t> linkPayload)
{
    if (linkPayload.size() < sizeof(ifinfomsg))
        return std::nullopt;
    const auto info = findAttribute(linkPayload.subspan(sizeof(ifinfomsg)), IFLA_LINKINFO);
    const auto data = info ? findAttribute(*info, IFLA_INFO_DATA) : std::nullopt;
    const auto limits = data ? findAttribute(*data, IFLA_CAN_DATA_BITTIMING_CONST) : std::nullopt;
    if (!limits || limits->size() < sizeof(can_bittiming_const))
        return std::nullopt;
    return readAt<can_bittiming_const>(*limits);
}

} // namespace

std::vector<uint8_t> fdBitTimingRequest(const std::string& name, uint32_t sequence, const can_bittiming& nominal,
                                        const can_bittiming& data)
{
    if (!fitsInterfaceName(name))
        return {};
    MessageWriter message(RTM_NEWLINK, NLM_F_REQUEST | NLM_F_ACK, sequence);
    message.attribute(IFLA_IFNAME, name.c_str(), name.size() + 1);
    const size_t linkInfo = message.begin(IFLA_LINKINFO);
    message.attribute(IFLA_INFO_KIND, "can", sizeof "can");
    const size_t infoData = message.begin(IFLA_INFO_DATA);
    const can_ctrlmode fd {kFdMode, kFdMode};
    message.attribute(IFLA_CAN_CTRLMODE, &fd, sizeof fd);
    message.attribute(IFLA_CAN_BITTIMING, &nominal, sizeof nominal);
    message.attribute(IFLA_CAN_DATA_BITTIMING, &data, sizeof data);
    message.end(infoData);
    message.end(linkInfo);
    return message.finish();
}

std::vector<uint8_t> linkQuery(const std::string& name, uint32_t sequence)
{
    if (!fitsInterfaceName(name))
        return {};
    MessageWriter message(RTM_GETLINK, NLM_F_REQUEST, sequence);
    message.attribute(IFLA_IFNAME, name.c_str(), name.size() + 1);
    return message.finish();
}

Answer readAnswer(std::span<const uint8_t> bytes, uint32_t sequence)
{
    Answer answer;
    while (bytes.size() >= sizeof(nlmsghdr)) {
        const auto header = readAt<nlmsghdr>(bytes);
        if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > bytes.size()) {
            answer.status = -EBADMSG;
            return answer;
        }
        const std::span<const uint8_t> payload = bytes.subspan(sizeof(nlmsghdr), header.nlmsg_len - sizeof(nlmsghdr));
        if (header.nlmsg_seq == sequence) {
            if (header.nlmsg_type == NLMSG_ERROR) {
                answer.status = payload.size() >= sizeof(int) ? readAt<int>(payload) : -EBADMSG;
                return answer;
            }
            if (header.nlmsg_type == RTM_NEWLINK) {
                answer.status = 0;
                answer.dataLimits = dataLimitsOf(payload);
                return answer;
            }
        }
        bytes = bytes.subspan(std::min(static_cast<size_t>(NLMSG_ALIGN(header.nlmsg_len)), bytes.size()));
    }
    return answer;
}

} // namespace can_socket_utils_proxy::netlink
