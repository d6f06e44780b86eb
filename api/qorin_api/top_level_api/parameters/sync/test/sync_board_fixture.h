#pragma once

// Board 0 whose property document is a test document: its tree read by the property XML
// handlers, the sync handler tables installed, a recording sync-out backend, and the board
// available for text calls. The board manager lives while the fixture does.

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/PropertyXML/xml_acquisition_prop.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/top_level_api/parameters/sync/sync_prop_tables.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sync_test {

inline constexpr uint32_t kNotUsed = 0x7FFFFC00u;

inline std::string testDocument(const char* name)
{
    return std::string(QN_SYNC_TEST_DATA) + "/" + name;
}

inline RationalScalar hz(int64_t n, int64_t d = 1)
{
    return RationalScalar(Rational(n, d), unitCodeFromName("Hz"));
}

// Records what the sync connector properties ask of a board's sync-out backend; frequencies
// come back unchanged, or rounded to whole hertz.
class RecordingSyncOutBackend : public sync_out::IfSyncOutBackend {
public:
    RecordingSyncOutBackend() : IfSyncOutBackend(0) {}

    RationalScalar calculateActualFrequency(const Prop::Property*, const RationalScalar& wanted) override
    {
        if (!roundToWholeHertz)
            return wanted;
        const Rational& value = wanted.value();
        const auto rounded = static_cast<int64_t>(
            std::llround(static_cast<double>(value.numerator()) / static_cast<double>(value.denominator())));
        return RationalScalar(Rational(rounded), wanted.unit());
    }
    int updateImplicitSettings(BOARD_ACQUISITION_SYNC_OUT_PROP& rec, int syncInMode, std::string connector) override
    {
        calls.push_back("implicit " + connector + " " + std::to_string(syncInMode) + " " + std::to_string(rec.mode));
        return implicitResult;
    }
    int setupFrequency(BOARD_ACQUISITION_SYNC_OUT_PROP&, int, std::string connector, const RationalScalar& frequency,
                       const Prop::Property* property) override
    {
        calls.push_back("frequency " + connector + " " + std::to_string(frequency.value().numerator()) + "/" +
                        std::to_string(frequency.value().denominator()) + (property != nullptr ? "" : " null"));
        return frequencyResult;
    }
    int setupContinuousOut(BOARD_ACQUISITION_SYNC_OUT_PROP& rec, int, std::string connector) override
    {
        calls.push_back("continuous " + connector + " " + std::to_string(rec.ContinuousOutput));
        return continuousResult;
    }

    bool roundToWholeHertz = false;
    int implicitResult = 0;
    int frequencyResult = 0;
    int continuousResult = 0;
    std::vector<std::string> calls;
};

class SyncBoard {
public:
    explicit SyncBoard(const char* document = "sync_settings.xml")
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        table.record(0).m_acq_prop_used = 1; // found at start-up: its targets can be set
        auto doc = std::make_shared<pugi::xml_document>();
        EXPECT_TRUE(doc->load_file(testDocument(document).c_str())) << document;
        board().setPropertyDoc(doc);
        ProcessAcquisitionProp(doc->document_element().child("AcquisitionProperties"), tree.get(), 0);
        board().setProperties(tree);
        setBackend(backend);
    }
    ~SyncBoard() { QorinBoardMgr::DestroyInstance(); }
    SyncBoard(const SyncBoard&) = delete;
    SyncBoard& operator=(const SyncBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinSyncSettingsBlock& block() { return table.record(0).m_sync_settings; }
    BOARD_ACQUISITION_SYNC_IN_PROP& syncIn() { return block().SyncIn; }

    // The board's sync-out backend; null: none.
    void setBackend(std::shared_ptr<sync_out::IfSyncOutBackend> syncOut)
    {
        BackendFactories factories;
        factories.syncOut = [syncOut](int) { return syncOut; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
    }

    // Text calls on board 0.
    static int32_t setIn(const char* item, const std::string& value)
    {
        return InternalSetParamStruct_str("BoardID0/AcqProp/SyncSettings/SyncIn", item, value);
    }
    static std::string getIn(const char* item)
    {
        std::string text;
        EXPECT_EQ(InternalGetParamStruct_str("BoardID0/AcqProp/SyncSettings/SyncIn", item, text), 0) << item;
        return text;
    }
    static int32_t setOut(const std::string& connector, const char* item, const std::string& value)
    {
        return InternalSetParamStruct_str("BoardID0/AcqProp/SyncSettings/SyncIn/SyncOut/" + connector, item, value);
    }
    static std::string getOut(const std::string& connector, const char* item)
    {
        std::string text;
        EXPECT_EQ(InternalGetParamStruct_str("BoardID0/AcqProp/SyncSettings/SyncIn/SyncOut/" + connector, item, text),
                  0)
            << connector << " " << item;
        return text;
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    ScopedPropHandlerTable syncInTable {40, SyncInPropTable};
    ScopedPropHandlerTable syncOutTable {41, SyncOutPropTable};
    std::shared_ptr<Prop::Board> tree = std::make_shared<Prop::Board>(0);
    std::shared_ptr<RecordingSyncOutBackend> backend = std::make_shared<RecordingSyncOutBackend>();
};

} // namespace sync_test
