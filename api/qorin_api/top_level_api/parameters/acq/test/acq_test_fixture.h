#pragma once

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace acq_test {

constexpr uint32_t kNotUsedCode = 0x7FFFFC00u;
constexpr float kNotUsedFloat = 2147482624.0F;

// Board 0 with an empty property tree the test fills; the board manager lives while it does.
class AcqBoardTree {
public:
    AcqBoardTree()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        board().setProperties(tree);
    }
    ~AcqBoardTree() { QorinBoardMgr::DestroyInstance(); }
    AcqBoardTree(const AcqBoardTree&) = delete;
    AcqBoardTree& operator=(const AcqBoardTree&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    AcqStoredSettings& acq() { return table.record(0).m_acq; }
    void clearFlags()
    {
        acq().AcqSettingsChanged = acq().SigRouteChanged = acq().IntSig0Changed = acq().IntSig1Changed = 0;
    }

    Prop::Property& group(const std::string& group, const std::string& name)
    {
        return *tree->groups[group].getProperties()[name];
    }
    Prop::Property& acqProp(const std::string& name) { return group("AcqProp", name); }
    Prop::Property& timingProp(const std::string& name) { return *acqProp("Timing").child(name); }
    void removeGroups() { tree->groups.clear(); }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    std::shared_ptr<Prop::Board> tree = std::make_shared<Prop::Board>(0);
};

inline void setAttribute(Prop::Property& p, const char* name, const char* value)
{
    *p.getAttributes()[name] = ValueVariant(value);
}

inline Prop::Property& limits(Prop::Property& p, const char* min, const char* max)
{
    setAttribute(p, "ProgMin", min);
    setAttribute(p, "ProgMax", max);
    return p;
}

inline Prop::Property& words(Prop::Property& p, std::initializer_list<uint32_t> values)
{
    for (uint32_t v : values)
        p.getElements().emplace_back(ValueVariant(v));
    return p;
}

inline Prop::Property& floats(Prop::Property& p, std::initializer_list<float> values)
{
    for (float v : values)
        p.getElements().emplace_back(ValueVariant(v));
    return p;
}

} // namespace acq_test
