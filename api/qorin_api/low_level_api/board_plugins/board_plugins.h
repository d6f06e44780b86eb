#pragma once

// The board-family registry: one row per board family with that family's strategy classes,
// each under the value of the board's property-document key that chooses it ("AiUpdate_7324_DLV"
// of "Updater/AiUpdateType", "Cal_73XX_POWER" of "CalAccessType", "Teds_Tirvo" of "TedsType"...;
// the archetype, "TAT_CAN_FD", for the kinds chosen by board type). The factories of the
// strategy kinds keep only their own generic classes and ask the registry for any other value;
// a value no row answers gives the factory's own none or empty answer.
//
// The library's composition root (api/qorin_api/api/composition_root/) fills the table when the
// library loads, one line per family: `table.add(<family folder>::boardFamily());`. The board
// and the board manager never name a family. Tests install a table of their own.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/model/scandescriptor/if_scan_descriptor.h"

#include <strings.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace board_plugins {

// One strategy class of a family: the key value that chooses it, compared ignoring letter case,
// and how to make it for a board.
template <class Strategy>
struct Choice {
    std::string key;
    std::function<std::shared_ptr<Strategy>(int board)> make;
};

template <class Strategy>
using Choices = std::vector<Choice<Strategy>>;

// A routine of a family that callers find by name: an initialisation sequence (the board
// number) or a trim routine of an updater class (board and channel argument).
template <class Signature>
struct Routine {
    std::string name;
    std::function<Signature> run;
};

template <class Signature>
using Routines = std::vector<Routine<Signature>>;

// A family's row. A later kind of strategy adds a member here and a factory that looks it up.
struct BoardFamily {
    std::string name {}; // the family's folder below top_level_api/boards/, for logs and tests
    // The analog-input updater views: the channel updater and, for analog-output boards, the
    // pattern and constant-value views.
    Choices<paramupdateai::IfChannelUpdate> channelUpdaters {};
    Choices<param_update_ao_pattern::IfUpdateAOPattern> aoPatternUpdaters {};
    Choices<paramupdateao_const_value::IfUpdateAoConstValue> aoConstValueUpdaters {};
    Choices<paramupdateai::IfUpdateAdcEn> adcEnUpdaters {};
    Choices<paramupdateai::IfUpdateStreamDataEn> streamDataEnUpdaters {};
    Choices<param_update_a_ref::IfUpdateARef> arefUpdaters {};
    Choices<param_update_can::IfUpdateCan> canUpdaters {};
    Choices<cal::IfCalAccess> calAccesses {};
    Choices<param_update_cnt::IfChannelUpdateCnt> cntUpdaters {};
    Choices<paramupdatedi::IfUpdateDI> diUpdaters {};
    Choices<idled_board::IfIDLEDUpdate> idLedUpdaters {};
    Choices<discret::IfDiscretAccess> discretAccesses {};
    // The TEDS accesses ("TedsType").
    Choices<teds::IfTEDSHWAccess> tedsAccesses {};
    // The acquisition path: start and stop ("AcqCtrl/StartStop"), sync-out ("AcqCtrl/SyncOut")
    // and timing updaters ("Updater/TimingUpdateType").
    Choices<qorin::IfStartStopAcq> startStopAcqs {};
    Choices<sync_out::IfSyncOutBackend> syncOuts {};
    Choices<param_update_timing::IfUpdateTiming> timingUpdaters {};
    // The board's I2C access ("Devices/I2CAccess").
    Choices<i2c::IfI2CAccess> i2cAccesses {};
    // The sample layouts of an archetype, each made for a data stream (0 or 1) rather than for
    // a board; null for a stream the board does not have.
    Choices<IfScanDescriptor> scanLayouts {};
    // The sequences the board initialisation table names ("initQorin_7324_Family" ...).
    Routines<int32_t(int board)> initSequences {};
    // The CMR and C-trim routines of the updater classes, named "<class>::<method>"
    // ("ChannelUpdateAI_73xx_Power::updateCMR" ...).
    Routines<int32_t(int board, int channel)> trimRoutines {};
};

class BoardPluginTable {
public:
    void add(BoardFamily family) { families_.push_back(std::move(family)); }
    const std::vector<BoardFamily>& families() const { return families_; }

    // The strategy the key value chooses, made for the board by the first row (in the order
    // added) that answers the value in the given member; empty when none does.
    template <class Strategy>
    std::shared_ptr<Strategy> make(Choices<Strategy> BoardFamily::*kind, const std::string& key, int board) const
    {
        for (const BoardFamily& family : families_)
            for (const Choice<Strategy>& choice : family.*kind)
                if (::strcasecmp(choice.key.c_str(), key.c_str()) == 0)
                    return choice.make ? choice.make(board) : nullptr;
        return nullptr;
    }

    // The first row's routine of that name (exact comparison); empty when none has one.
    template <class Signature>
    std::function<Signature> routine(Routines<Signature> BoardFamily::*kind, std::string_view name) const
    {
        for (const BoardFamily& family : families_)
            for (const Routine<Signature>& candidate : family.*kind)
                if (candidate.name == name)
                    return candidate.run;
        return {};
    }

private:
    std::vector<BoardFamily> families_;
};

// The installed table, empty until the library loads; any thread may read it, and a table
// once handed out never changes.
std::shared_ptr<const BoardPluginTable> installedBoardPlugins();
// Installs a table (null: an empty one) before boards are created; answers the previous one.
std::shared_ptr<const BoardPluginTable> setBoardPlugins(std::shared_ptr<const BoardPluginTable> table);

// installedBoardPlugins()->make(kind, key, board).
template <class Strategy>
std::shared_ptr<Strategy> makeStrategy(Choices<Strategy> BoardFamily::*kind, const std::string& key, int board)
{
    return installedBoardPlugins()->make(kind, key, board);
}

} // namespace board_plugins
