/*
 * Keeps one averaging record per board number in a process-wide map and looks up its channels and
 * storage by name. Records are created on demand and not erased here, so a reference stays valid
 * while other boards are added.
 */
#include "qorin_api/top_level_api/services/background/avg_data_acq.h"

#include <algorithm>

namespace {

std::map<int, AVGDATAACQ>& avgRecords()
{
    static std::map<int, AVGDATAACQ> records;
    return records;
}

template <class Map, class T>
bool findIn(Map& map, T** out, const std::string& name)
{
    const auto found = map.find(name);
    if (found == map.end())
        return false;
    // A miss returns before this, leaving *out as it was.
    if (out != nullptr)
        *out = &found->second;
    return true;
}

} // namespace

AVGDATAACQ& GetAvgAcqAdminData(int nBoardNo)
{
    // try_emplace leaves an existing record alone; only a new one, whose default is -1, gets its
    // number.
    auto [at, inserted] = avgRecords().try_emplace(nBoardNo);
    if (inserted)
        at->second.nBoardNo = nBoardNo;
    return at->second;
}

bool findAvgChannelAcq(AVGDATAACQ& record, AvgChannelAcq** out, const std::string& name)
{
    return findIn(record.mapChannels, out, name);
}

bool findAvgStorageData(AVGDATAACQ& record, AvgStorageData** out, const std::string& name)
{
    return findIn(record.mapStorage, out, name);
}

bool allChannelsFinished(const AVGDATAACQ* record)
{
    if (record == nullptr)
        return false;
    return std::all_of(record->mapChannels.begin(), record->mapChannels.end(),
                       [](const auto& channel) { return channel.second.finished(); });
}
