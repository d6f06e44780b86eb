#pragma once

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/parameters/sync/sync_records.h"
#include "qorin_api/units/rational_scalar.h"

#include <memory>
#include <string>
#include <vector>

namespace sync_out_test {

using Call = qn_testing::RecordingPropHandlers::Call;

inline constexpr int kGps = 1;       // sync-in mode
inline constexpr int kFrequency = 4; // sync-out mode

inline RationalScalar hz(int64_t n, int64_t d = 1)
{
    return RationalScalar(Rational(n, d), unitCodeFromName("Hz"));
}

// Board 0 with a property tree, the sync-in mode GPS and the property setters of "AcqProp",
// "IntSig" and "FreqOut" recorded; the board manager lives while it does.
class SyncOutBoard {
public:
    SyncOutBoard()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        table.record(0).m_acq_prop_used = 1; // found at start-up: its targets can be set
        board().setProperties(tree);
        table.record(0).m_sync_settings.SyncIn.mode = kGps;
    }
    ~SyncOutBoard() { QorinBoardMgr::DestroyInstance(); }
    SyncOutBoard(const SyncOutBoard&) = delete;
    SyncOutBoard& operator=(const SyncOutBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    BOARD_ACQUISITION_SYNC_OUT_PROP& connector(const std::string& name) { return *GetSyncOutConnectorByName(0, name); }
    AcqStoredSettings& acq() { return table.record(0).m_acq; }

    // AcqProp/SyncSettings/SyncIn/GPS/SyncOut/<connector>/<mode>/Frequency, with the numerator
    // when one is given.
    Prop::Property& frequencyProperty(const std::string& connector, const std::string& mode,
                                      const char* numerator = nullptr)
    {
        Prop::Property* syncIn = tree->groups["AcqProp"].getProperties()["SyncSettings"]->child("SyncIn");
        Prop::Property* frequency = syncIn->child("GPS")->child("SyncOut")->child(connector)->child(mode)->child("Frequency");
        *frequency->getAttributes()["Unit"] = ValueVariant("Hz");
        if (numerator != nullptr)
            *frequency->getAttributes()["Numerator"] = ValueVariant(numerator);
        return *frequency;
    }

    // The values set, in order, as "name=value" (target types and numbers are checked apart).
    std::vector<std::string> sets() const
    {
        std::vector<std::string> texts;
        for (const Call& c : recorded.calls())
            texts.push_back(c.name + "=" + c.value);
        return texts;
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    std::shared_ptr<Prop::Board> tree = std::make_shared<Prop::Board>(0);
    qn_testing::RecordingPropHandlers recorded {{36, 47, 48}};
};

} // namespace sync_out_test
