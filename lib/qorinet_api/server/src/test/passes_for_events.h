#pragma once

// How many loop passes a data server takes for a run of queued events, counted by its polls.

#include "qorinet_api/server/src/if_qorinet_data_server.h"
#include "qorinet_api/server/src/test/data_test_client.h"
#include "qorinet_api/server/src/test/fake_data_library.h"

#include <functional>

namespace qn_datatest {

// The server polls a streaming board once a pass. It is held in a poll while post queues the
// events, then end stops it; the answer is the polls begun meanwhile, or -1 when the server
// never met the held library.
inline int passesForEvents(qn_datafake::FakeDataLibrary& library, IfQorinetDataServer& server,
                           const std::function<void()>& post, const std::function<void()>& end)
{
    qn_datafake::LibraryHold hold(library);
    // Board 1 never started: ends an idle wait, so that the next pass's poll meets the hold.
    server.stopAcquisition(1);
    if (!eventually([&] { return library.integerQueriesUnderWay() > 0; }))
        return -1;
    const int before = library.availabilityQueries();
    post();
    hold.release();
    end();
    return library.availabilityQueries() - before;
}

} // namespace qn_datatest
