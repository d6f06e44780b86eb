/*
 * Keeps a list of IPv4 address and mask pairs, each with its interface index, and compares it with
 * the system's current interfaces when a change is reported. A caller sets the mode and the
 * configured pairs first, which rebuilds the list, then passes reports to classify. That call
 * updates the list and leaves the differences in the added and removed lists. Those two lists
 * describe the latest classify call only, so they must be read before the next one.
 */
#include "qorinet_api/common/src/qorinet_net_observer.h"

#include "uni/channel_logger.h"

#include <algorithm>

namespace qorinet_api {

namespace {

UNI_CHANNEL_LOGGER(qnnetobs)

void logAction(const char* text)
{
    unilogger_qnnetobs().write(uni::log::UniLogSeverityLevel::DEBUG, text);
}

// One of the two flags is enough: flags 0x3 pass through the broadcast bit 0x2, 0x9 through the
// loopback bit 0x8, while 0x11 has neither and is refused.
bool isEligible(const uni::net::NetInterface& interface)
{
    return (interface.getFlags() & (kInterfaceBroadcastFlag | kInterfaceLoopbackFlag)) != 0;
}

bool isIpv4(const uni::net::NetInterfaceAddress& entry)
{
    return entry.family == uni::net::NetInterfaceAddress::Ipv4;
}

} // namespace

uni::net::NetInterfaceList UniNetIfProxy::getInterfaces()
{
    return uni::net::enumerateInterfaces();
}

// The provider must not be null, because refresh calls it at once. Until configure is called the
// mode is kEveryAddress, so the list starts with the IPv4 addresses of the eligible interfaces.
NetInterfaceObserver::NetInterfaceObserver(std::shared_ptr<IfNetIfProvider> provider)
    : provider_(std::move(provider))
{
    refresh();
}

void NetInterfaceObserver::configure(const uni::IpAddressPairVec& configured, int32_t addressMode)
{
    // Mode and pairs are both stored before the refresh, which reads them to rebuild the list.
    addressMode_ = addressMode;
    configured_ = configured;
    refresh();
}

bool NetInterfaceObserver::matchesConfigured(const uni::net::NetInterfaceAddress& entry) const
{
    return std::any_of(configured_.begin(), configured_.end(), [&](const uni::IpAddressPair& pair) {
        return entry.address == pair.getAddress() && entry.mask == pair.getNetmaskText();
    });
}

void NetInterfaceObserver::refresh()
{
    // The new list is built aside and moved in at the end, so an exception on the way leaves the
    // old one whole.
    std::vector<KnownAddress> known;
    for (const uni::net::NetInterface& interface : provider_->getInterfaces()) {
        if (!isEligible(interface))
            continue;
        for (unsigned i = 0; i < interface.addressCount(); ++i) {
            const uni::net::NetInterfaceAddress entry = interface.getAddress(i);
            if (!isIpv4(entry))
                continue;
            if (addressMode_ == kConfiguredOnly) {
                for (const uni::IpAddressPair& pair : configured_) {
                    if (entry.address == pair.getAddress() && entry.mask == pair.getNetmaskText())
                        known.push_back({pair, interface.getIndex()});
                }
            } else if (addressMode_ == kEveryAddress) {
                known.push_back({uni::IpAddressPair(entry.address, entry.mask), interface.getIndex()});
            }
        }
    }
    known_ = std::move(known);
}

// In mode 0 only the eligible interfaces that carry a configured address: an interface that
// merely comes after one in the enumeration is not served.
uni::net::NetInterfaceList NetInterfaceObserver::eligibleInterfaces() const
{
    uni::net::NetInterfaceList all = provider_->getInterfaces();
    if (addressMode_ == kEveryAddress)
        return all;
    uni::net::NetInterfaceList selected;
    // A mode other than 0 and 1 selects nothing, so classify then ignores every report that is not
    // a deletion.
    if (addressMode_ != kConfiguredOnly)
        return selected;
    for (uni::net::NetInterface& interface : all) {
        if (!isEligible(interface))
            continue;
        for (unsigned i = 0; i < interface.addressCount(); ++i) {
            const uni::net::NetInterfaceAddress entry = interface.getAddress(i);
            if (isIpv4(entry) && matchesConfigured(entry)) {
                // The interface is moved out of the list here, so the loop over its addresses must
                // end at once. The break also keeps an interface with two configured addresses
                // from being selected twice.
                selected.push_back(std::move(interface));
                break;
            }
        }
    }
    return selected;
}

// An address is identified by its pair and interface index together: the same pair on another
// interface is a separate entry, while a repeat on the same one is dropped.
void NetInterfaceObserver::addKnownAddress(uint32_t interfaceIndex, const uni::net::NetInterfaceAddress& entry)
{
    const uni::IpAddressPair pair(entry.address, entry.mask);
    const bool present = std::any_of(known_.begin(), known_.end(), [&](const KnownAddress& known) {
        return known.interfaceIndex == interfaceIndex && known.pair == pair;
    });
    if (!present)
        known_.push_back({pair, interfaceIndex});
}

bool NetInterfaceObserver::addInterfaceAddresses(const uni::net::NetInterface& interface)
{
    bool appended = false;
    for (unsigned i = 0; i < interface.addressCount(); ++i) {
        const uni::net::NetInterfaceAddress entry = interface.getAddress(i);
        // An entry without a mask is neither stored nor reported. If no other entry is left the
        // result is false, and classify ignores a new interface.
        if (!isIpv4(entry) || entry.mask.empty())
            continue;
        addKnownAddress(interface.getIndex(), entry);
        added_.emplace_back(entry.address, entry.mask);
        appended = true;
    }
    return appended;
}

// Every known address of the interface goes to the removed list, whether or not it still exists;
// the caller sorts out what really changed.
void NetInterfaceObserver::removeInterfaceAddresses(uint32_t interfaceIndex)
{
    std::vector<KnownAddress> kept;
    for (KnownAddress& known : known_) {
        if (known.interfaceIndex == interfaceIndex)
            removed_.push_back(known.pair);
        else
            kept.push_back(std::move(known));
    }
    known_ = std::move(kept);
}

// The report names the interface only: the deleted addresses are the known ones the interface
// no longer carries. An interface that is gone takes all of its addresses with it.
bool NetInterfaceObserver::removeDeletedAddresses(uint32_t interfaceIndex)
{
    // The provider's full list is used here rather than eligibleInterfaces, so an interface left
    // without a configured address still counts as present and its remaining addresses are kept.
    const uni::net::NetInterfaceList interfaces = provider_->getInterfaces();
    const auto found = std::find_if(interfaces.begin(), interfaces.end(), [&](const uni::net::NetInterface& interface) {
        return interface.getIndex() == interfaceIndex;
    });
    const auto stillCarried = [&](const uni::IpAddressPair& pair) {
        if (found == interfaces.end())
            return false;
        for (unsigned i = 0; i < found->addressCount(); ++i) {
            const uni::net::NetInterfaceAddress entry = found->getAddress(i);
            if (isIpv4(entry) && uni::IpAddressPair(entry.address, entry.mask) == pair)
                return true;
        }
        return false;
    };
    std::vector<KnownAddress> kept;
    for (KnownAddress& known : known_) {
        if (known.interfaceIndex == interfaceIndex && !stillCarried(known.pair))
            removed_.push_back(known.pair);
        else
            kept.push_back(std::move(known));
    }
    known_ = std::move(kept);
    // This answers for the present call only because classify empties the removed list beforehand.
    return !removed_.empty();
}

// Removal must come first: in the other order the addresses just added would be taken out again
// and reported as removed.
void NetInterfaceObserver::replaceInterfaceAddresses(const uni::net::NetInterface& interface, uint32_t interfaceIndex)
{
    removeInterfaceAddresses(interfaceIndex);
    addInterfaceAddresses(interface);
}

// A deletion is checked against the known addresses, any other event against the eligible
// interfaces. An unknown index can only become an addition; a known one has its addresses replaced
// and compared.
NetInterfaceAction NetInterfaceObserver::classify(uint32_t interfaceIndex, int32_t event)
{
    // Both lists are emptied before any return, so an ignored report cannot hand out the changes
    // of an earlier one.
    added_.clear();
    removed_.clear();
    const bool isKnown = std::any_of(known_.begin(), known_.end(),
                                     [&](const KnownAddress& known) { return known.interfaceIndex == interfaceIndex; });
    constexpr int32_t kDeleted = 2;
    if (event == kDeleted) {
        if (isKnown && removeDeletedAddresses(interfaceIndex)) {
            logAction("NetInterfaceAction::REMOVAL");
            return REMOVAL;
        }
        logAction("NetInterfaceAction::IGNORE_ITF");
        return IGNORE_ITF;
    }

    const uni::net::NetInterfaceList interfaces = eligibleInterfaces();
    const auto found = std::find_if(interfaces.begin(), interfaces.end(), [&](const uni::net::NetInterface& interface) {
        return interface.getIndex() == interfaceIndex;
    });
    if (found == interfaces.end() || found->addressCount() == 0)
        return IGNORE_ITF;

    if (!isKnown) {
        if (addInterfaceAddresses(*found)) {
            logAction("NetInterfaceAction::ADDITION");
            return ADDITION;
        }
        logAction("NetInterfaceAction::IGNORE_ITF");
        return IGNORE_ITF;
    }

    logAction("NetInterfaceAction::UPDATE");
    replaceInterfaceAddresses(*found, interfaceIndex);
    // The lists are compared in order. With A and B known and A and C now present, removed is A, B
    // and added is A, C: an UPDATE in which the unchanged A stands in both. If they are equal,
    // nothing changed and the report is ignored, though both lists stay filled.
    return added_ == removed_ ? IGNORE_ITF : UPDATE;
}

// A pair known on two interfaces appears twice, since the index that tells them apart is left out.
uni::IpAddressPairVec NetInterfaceObserver::knownAddresses() const
{
    uni::IpAddressPairVec pairs;
    pairs.reserve(known_.size());
    for (const KnownAddress& known : known_)
        pairs.push_back(known.pair);
    return pairs;
}

} // namespace qorinet_api
