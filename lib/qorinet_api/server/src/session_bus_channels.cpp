#include "qorinet_api/server/src/session_bus_channels.h"

namespace qorinet_api {

namespace {

// ERR_INVALID_IOCTL of a CAN start: one of its channels did not start, the others may have.
constexpr int kCanStartPartly = 773;

bool done(int result)
{
    return result <= 0;
}

} // namespace

void SessionBusChannels::opened(SessionBus bus, uint32_t board, int result)
{
    if (done(result))
        records_[{board, bus}].opened = true;
}

void SessionBusChannels::closed(SessionBus bus, uint32_t board, int result)
{
    // A close that failed may have left the channels as they were: they are released again.
    if (done(result))
        records_.erase({board, bus});
}

void SessionBusChannels::started(SessionBus bus, uint32_t board, int32_t channel, int result)
{
    if (done(result) || (bus == SessionBus::Can && result == kCanStartPartly))
        records_[{board, bus}].started.insert(channel);
}

void SessionBusChannels::stopped(SessionBus bus, uint32_t board, int32_t channel, int result)
{
    const auto entry = records_.find({board, bus});
    if (entry == records_.end() || !done(result))
        return;
    std::set<int32_t>& started = entry->second.started;
    if (channel < 0)
        started.clear();
    else
        started.erase(channel);
    dropIfEmpty(entry);
}

void SessionBusChannels::forgetBoard(uint32_t board)
{
    records_.erase({board, SessionBus::Can});
    records_.erase({board, SessionBus::Uart});
}

void SessionBusChannels::forgetAll()
{
    records_.clear();
}

std::vector<BusRelease> SessionBusChannels::takeReleases()
{
    std::vector<BusRelease> releases;
    for (const auto& [key, record] : records_) {
        const auto [board, bus] = key;
        if (record.started.count(-1) != 0) {
            releases.push_back({bus, BusRelease::Step::Stop, board, -1});
        } else {
            for (const int32_t channel : record.started)
                releases.push_back({bus, BusRelease::Step::Stop, board, channel});
        }
        if (record.opened)
            releases.push_back({bus, BusRelease::Step::Close, board, 0});
    }
    records_.clear();
    return releases;
}

void SessionBusChannels::dropIfEmpty(std::map<Key, Record>::iterator entry)
{
    if (entry->second.started.empty() && !entry->second.opened)
        records_.erase(entry);
}

} // namespace qorinet_api
