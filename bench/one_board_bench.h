/*
 * Brings one simulated board to a measurable state and shuts the driver down again. The
 * constructor configures, starts the driver, opens board 0, applies the text settings in list
 * order and runs a full update; each step relies on the ones before it, and check turns a positive
 * result into an exception. Measured code then reaches the board through updater, which is usable
 * only while a fixture lives.
 */
#pragma once

// The driver started through its exports on one simulated catalogue board, on the calling
// thread: the board opened, settings made on one of its AI channels and a first full update.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "driver_bench_environment.h"
#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

namespace qn_bench {

inline void check(int result, const char* what)
{
    // Zero and negative results both pass, so -1 does not stop the set-up while 1 does.
    if (result > 0)
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

struct OneBoardBench : DriverBenchEnvironment {
    OneBoardBench(const std::string& baseModel, const std::string& featureSet, const std::string& channel,
                  std::initializer_list<std::pair<const char*, const char*>> settings)
        : DriverBenchEnvironment(QN_LISTING_ARCHIVE_DIR)
    {
        constexpr int kOpenBoard = 1;
        constexpr int kUpdateParamAll = 16;
        configureSimulatedBoards(1, false, baseModel, featureSet);
        int reported = 0;
        check(KaLoDriverInit(&reported), "start-up");
        check(KaLoSetParam_i32(0, kOpenBoard, 0), "open");
        for (const auto& [item, value] : settings) {
            // Channel "AI5" gives "BoardId0/AI5". Local strings supply the writable character
            // pointers that data() yields and literals cannot.
            std::string target = "BoardId0/" + channel;
            std::string name = item;
            std::string text = value;
            check(KaLoSetParamStruct_str(target.data(), name.data(), text.data()), item);
        }
        check(KaLoSetParam_i32(0, kUpdateParamAll, 0), "first update");
    }
    ~OneBoardBench() { KaLoDriverDeInit(); }
    OneBoardBench(const OneBoardBench&) = delete;
    OneBoardBench& operator=(const OneBoardBench&) = delete;

    static paramupdateai::IfChannelUpdate& updater()
    {
        return *QorinBoardMgr::instance()->getBoard(0)->getBackends()->getChannelUpdateAI();
    }
};

} // namespace qn_bench
