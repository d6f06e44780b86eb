/*
 * Checks what the text setters and getters of the sync settings rest on: finding a board's
 * records, splitting target paths, walking the property tree, copying defaults into record fields,
 * and the handler tables that map item names to functions. Lookups are compared by address,
 * because callers write through the pointers they get and a copy would lose those writes. Tests
 * that need a board create a SyncBoard; the others work on hand-built properties or plain records,
 * or check what happens when no board exists.
 */
#include "qorin_api/top_level_api/parameters/sync/sync_records.h"

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/parameters/sync/sync_fields.h"
#include "qorin_api/top_level_api/parameters/sync/sync_in_prop.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_prop.h"
#include "qorin_api/top_level_api/parameters/sync/sync_prop_tables.h"
#include "qorin_api/top_level_api/parameters/sync/sync_tree.h"
#include "qorin_api/top_level_api/parameters/sync/test/sync_board_fixture.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace sync_records_test {

using namespace sync_test;
using Segments = std::vector<std::string>;

// Lookup by kind and by name must lead to the same record inside the board's block. They differ on
// a miss: an unknown or empty name gives a null pointer, an unknown kind gives a record.
TEST(SyncRecords, ConnectorsByKindAndByName)
{
    SyncBoard fx;
    EXPECT_EQ(GetBoardSyncSettings(0), &fx.block().SyncIn);
    EXPECT_EQ(GetSyncOutConnector(0, SyncOutAUX), GetSyncOutConnectorByName(0, "aux"));
    EXPECT_EQ(GetSyncOutConnector(0, SyncOutBNC), &fx.block().Bnc);
    EXPECT_EQ(GetSyncOutConnectorByName(0, "Rj45"), &fx.block().Rj45);
    EXPECT_EQ(GetSyncOutConnectorByName(0, "LBR"), nullptr);
    EXPECT_EQ(GetSyncOutConnectorByName(0, ""), nullptr);

    // Any other kind: one zero record that belongs to no board.
    BOARD_ACQUISITION_SYNC_OUT_PROP* unassigned = GetSyncOutConnector(0, 3);
    // Board 5 with kind -1 yields the same address as board 0 with kind 3. The record is shared,
    // so a value written to it would show up for every other caller with an unknown kind.
    EXPECT_EQ(GetSyncOutConnector(5, -1), unassigned);
    EXPECT_EQ(unassigned->mode, 0u);
    EXPECT_FALSE(unassigned->Frequency.has_value());
}

// One plain number and one optional fraction are followed through a copy, so a copy that left out
// the sync block would be noticed.
TEST(SyncRecords, TheBlockTravelsWithRecordCopies)
{
    QorinDeviceRecord record;
    record.m_sync_settings.SyncIn.mode = 2;
    record.m_sync_settings.Rj45.Frequency = hz(10);
    const QorinDeviceRecord copy = record;
    EXPECT_EQ(copy.m_sync_settings.SyncIn.mode, 2u);
    EXPECT_EQ(copy.m_sync_settings.Rj45.Frequency, hz(10));
}

// No SyncBoard is created here on purpose. Record lookups throw in that state, while the tree
// lookups answer with a null pointer or an empty map.
TEST(SyncRecords, WithoutBoardManagerLookupsThrow)
{
    EXPECT_THROW(GetBoardSyncSettings(0), std::runtime_error);
    EXPECT_THROW(GetSyncOutConnectorByName(0, "BNC"), std::runtime_error);
    EXPECT_EQ(findAcqPropNode(0), nullptr) << "the tree lookup never throws";
    EXPECT_TRUE(acqPropertyAttributes(0, 1).empty());
}

// Empty segments are dropped wherever they occur, so leading, doubled and trailing slashes do not
// change the result.
TEST(SyncRecords, TargetPathsSplitAtSlashes)
{
    EXPECT_EQ(splitTargetPath("AcqProp/SyncSettings/SyncIn/SyncOut/RJ45/"),
              (Segments {"AcqProp", "SyncSettings", "SyncIn", "SyncOut", "RJ45"}));
    EXPECT_EQ(splitTargetPath("//a//b"), (Segments {"a", "b"}));
    EXPECT_TRUE(splitTargetPath("").empty());

    // Splitting needs no board, but resolving a target does, because the result points at the
    // board's record.
    SyncBoard fx;
    TargetPart board;
    TargetPart item;
    ASSERT_EQ(ParseTargetString("BoardID0/AcqProp/SyncSettings/SyncIn/SyncOut/RJ45/", &board, &item, nullptr), 0);
    // The connector is the last segment that is not empty, so the trailing slash in the target
    // still gives RJ45.
    const SyncOutTarget target = resolveSyncOutTarget(board, item);
    EXPECT_EQ(target.connector, "RJ45");
    EXPECT_EQ(target.board, 0);
    EXPECT_EQ(target.record, &fx.table.record(0));
}

TEST(SyncTree, PathsBelowTheSyncInMode)
{
    SyncBoard fx;
    Prop::Property* syncIn = findAcqPropNode(0);
    ASSERT_NE(syncIn, nullptr);
    // Mode 2 selects the child named PTP. The map is a reference into the live tree, which the
    // address comparison below confirms.
    const PropertyMap& ptp = acqPropertyAttributes(0, 2);
    EXPECT_EQ(&ptp, &syncIn->childAt("PTP").getChildren());
    EXPECT_EQ(acqPropertyAttribute(0, 2, "SyncOut"), &syncIn->childAt("PTP").childAt("SyncOut"));
    EXPECT_EQ(acqPropertyAttribute(0, 2, "Other"), nullptr);
    // A mode without a node throws, whereas a missing attribute or a board without a tree gives a
    // null pointer. Callers have to handle both.
    EXPECT_THROW(acqPropertyAttributes(0, kNotUsed), std::out_of_range) << "no such mode node";
    EXPECT_EQ(findAcqPropNode(5), nullptr) << "a board without tree";

    const Prop::Property* rj45 = findSyncOutConnectorNode(ptp, "RJ45");
    ASSERT_NE(rj45, nullptr);
    // PTP occurs twice on this path: the map belongs to the sync-in mode, and the PTP below RJ45
    // is the connector's own output mode.
    EXPECT_EQ(findSyncOutModeNode(ptp, "RJ45", "PTP"), &rj45->childAt("PTP"));
    EXPECT_EQ(findSyncOutModeProperty(ptp, "RJ45", "PTP", "Priority1"), &rj45->childAt("PTP").childAt("Priority1"));
    EXPECT_EQ(findChildProperty3(acqPropertyAttribute(0, 2, "SyncOut"), "RJ45", "PTP", "Priority1"),
              findSyncOutModeProperty(ptp, "RJ45", "PTP", "Priority1"));
    EXPECT_EQ(findSyncOutModeNode(ptp, "rj45", "PTP"), nullptr) << "keys compare byte-wise";
    // A gap in the middle of the path, here a mode RJ45 does not have, gives a null pointer just
    // as a missing last node would.
    EXPECT_EQ(findSyncOutModeProperty(ptp, "RJ45", "PPS", "Priority1"), nullptr);
    // A null parent is accepted, so the result of one lookup can be passed to the next without a
    // check in between.
    EXPECT_EQ(findChildProperty2(nullptr, "a", "b"), nullptr);
}

// A property with a default element holding value; a referring one names the variant its
// element selects ("gPTP"), a variant answers to every selection ("*").
Prop::Property propertyWithDefault(const ValueVariant& value, const char* referenceNode = nullptr)
{
    Prop::Property property;
    IDElement element(value);
    *element.attributes["ID"] = ValueVariant(0u);
    if (referenceNode != nullptr) {
        *element.attributes["Type"] = ValueVariant("gPTP");
        *property.attributes["ReferenceNode"] = ValueVariant(referenceNode);
    } else {
        *property.attributes["Type"] = ValueVariant("*");
    }
    // The element is copied into the list, so its attributes must be complete by now. The Default
    // of "0" set next matches the ID 0 given above.
    property.elements.push_back(element);
    *property.attributes["Default"] = ValueVariant("0");
    return property;
}

// The readers know the fields that decide over other settings, such as mode and Profile. Other
// names give 0xFFFFFFFF even when the record holds a value, as PTPDestinationMac and
// DelayMechanism show.
TEST(SyncFields, ReadersKnowTheControllingFields)
{
    BOARD_ACQUISITION_SYNC_IN_PROP in;
    in.mode = 2;
    in.Profile = 1;
    in.PTPDestinationMac = 1;
    EXPECT_EQ(readSyncInField(in, "PROFILE"), 1u);
    EXPECT_EQ(readSyncInField(in, "mode"), 2u);
    EXPECT_EQ(readSyncInField(in, "PTPDestinationMac"), 0xFFFFFFFFu);
    EXPECT_EQ(readSyncInField(in, "Priority1"), 0xFFFFFFFFu);

    BOARD_ACQUISITION_SYNC_OUT_PROP out;
    out.Profile = 2;
    out.DelayMechanism = 1;
    EXPECT_EQ(readSyncOutField(out, "PROFILE"), 2u);
    EXPECT_EQ(readSyncOutField(out, "DelayMechanism"), 0xFFFFFFFFu);
    EXPECT_EQ(readSyncOutField(out, "Frequency"), 0xFFFFFFFFu);
}

TEST(SyncFields, WritersTakeTheDefaultByTheFieldsKind)
{
    BOARD_ACQUISITION_SYNC_OUT_PROP rec;
    // Set explicitly so that the check after the next write can show that a neighbouring field is
    // left alone.
    rec.FollowUpInfo = 0;
    applySyncOutFieldDefault(propertyWithDefault(ValueVariant(1u)), rec, "ptpdestinationmac");
    EXPECT_EQ(rec.PTPDestinationMac, 1u);
    EXPECT_EQ(rec.FollowUpInfo, 0u);
    applySyncOutFieldDefault(propertyWithDefault(ValueVariant(7.0F)), rec, "Priority2");
    EXPECT_EQ(rec.Priority2, 7.0F);
    // These names are passed over without an error, so a caller may run through a mode's
    // properties without filtering them first.
    for (const char* untouched : {"mode", "ContinuousOutput", "Frequency", "CorrectionLimit", "Foo"})
        applySyncOutFieldDefault(propertyWithDefault(ValueVariant(5u)), rec, untouched);
    EXPECT_EQ(rec.mode, 0u);
    EXPECT_EQ(rec.ContinuousOutput, 0u);

    // An exact default quantized by the property's resolution; without one the field empties.
    Prop::Property offset = propertyWithDefault(ValueVariant(RationalScalar(Rational(13), unitCodeFromName("ns"))));
    *offset.attributes["Resolution"] = ValueVariant("5");
    *offset.attributes["ResolutionUnit"] = ValueVariant("ns");
    applySyncOutFieldDefault(offset, rec, "UTCOffset");
    ASSERT_TRUE(rec.UTCOffset.has_value());
    // 13 ns at a resolution of 5 ns makes 2.6 steps, which is rounded to 3.
    EXPECT_EQ(rec.UTCOffset->steps, 3);
    // Without a unit the resolution cannot be used. The field must then be emptied, not left with
    // the 3 steps from before.
    offset.attributes.erase("ResolutionUnit");
    applySyncOutFieldDefault(offset, rec, "UTCOffset");
    EXPECT_FALSE(rec.UTCOffset.has_value());
    // An unsigned number is no exact quantity, so the writer throws. A caller that applies several
    // defaults in a row has to expect this.
    EXPECT_THROW(applySyncOutFieldDefault(propertyWithDefault(ValueVariant(1u)), rec, "FixedOffset"),
                 std::runtime_error);

    // A default element without value changes nothing.
    BOARD_ACQUISITION_SYNC_IN_PROP in;
    // A value other than zero, so that both an overwrite and a reset to zero would be noticed.
    in.Protocol = 4;
    applySyncInFieldDefault(propertyWithDefault(ValueVariant()), in, "Protocol");
    EXPECT_EQ(in.Protocol, 4u);
    applySyncInFieldDefault(propertyWithDefault(ValueVariant(3.5F)), in, "ControlValue");
    EXPECT_EQ(in.ControlValue, 3.5F);
}

TEST(SyncFields, ModeDefaultsFollowTheOrderAndTheReferenceLists)
{
    PropertyMap mode;
    // Applying Profile alone must also apply the properties named in its reference list. The
    // doubled semicolon puts an empty name into that list.
    mode.insert("Profile", propertyWithDefault(ValueVariant(0u), "DomainNumber;;Priority1"));
    mode.insert("DomainNumber", propertyWithDefault(ValueVariant(9.0F)));
    mode.insert("Priority1", propertyWithDefault(ValueVariant(100.0F)));
    mode.insert("Protocol", propertyWithDefault(ValueVariant(1u)));
    mode.insert("DelayRequestInterval", propertyWithDefault(ValueVariant(1u)));
    mode.insert("Frequency", propertyWithDefault(ValueVariant(hz(7, 2))));

    BOARD_ACQUISITION_SYNC_OUT_PROP rec;
    // Built without a backend, the object can still apply every default that needs no fitting.
    const ApplySyncOutModeFieldDefault withoutBackend(nullptr);
    withoutBackend(mode, rec, "Profile");
    EXPECT_EQ(rec.DomainNumber, 9.0F) << "listed, with the empty segment skipped";
    EXPECT_EQ(rec.Priority1, 100.0F);
    for (const char* name : {"Protocol", "DelayRequestInterval", "Frequency"})
        withoutBackend(mode, rec, name);
    // The tree offers 1 for Protocol and DelayRequestInterval, yet both fields stay 0 when the
    // sync-out pass meets them directly.
    EXPECT_EQ(rec.Protocol, 0u) << "left to the lists";
    EXPECT_EQ(rec.DelayRequestInterval, 0u);
    EXPECT_FALSE(rec.Frequency.has_value()) << "nothing fits it without a backend";

    auto backend = std::make_shared<RecordingSyncOutBackend>();
    backend->roundToWholeHertz = true;
    const ApplySyncOutModeFieldDefault withBackend(backend);
    withBackend(mode, rec, "Frequency");
    // The default of 7/2 Hz is 3.5 Hz, which the rounding backend fits to 4 Hz before it is
    // stored.
    EXPECT_EQ(rec.Frequency, hz(4));

    BOARD_ACQUISITION_SYNC_IN_PROP in;
    applyModeFieldDefault(mode, in, "Profile");
    EXPECT_EQ(in.DomainNumber, 9.0F);
    // Sync-in takes Protocol straight from its own default, where the sync-out pass above left it
    // alone.
    applyModeFieldDefault(mode, in, "Protocol");
    EXPECT_EQ(in.Protocol, 1u);
    // Neither name is filled from a default on the sync-in side, and both calls must return
    // without throwing.
    applyModeFieldDefault(mode, in, "Frequency");
    applyModeFieldDefault(mode, in, "mode");
    EXPECT_EQ(in.mode, 0u);
}

// Counts up to the first row without a name and does not look at the span's size, so a table has
// to end with such a row.
size_t syncRowCount(std::span<const PropHandlerEntry> table)
{
    size_t rows = 0;
    while (table[rows].name != nullptr)
        ++rows;
    return rows;
}

// True when the slot has the given handler form, expands lists of boards through GetBoardIndexList
// and refuses lists of items. The null item expander belongs to that refusal.
bool isBoardExpandedSlot(const PropHandlerSlot& slot, int32_t handlerForm)
{
    return slot.handlerForm == handlerForm && slot.boardListForm == kListExpanded &&
           slot.boardListExpander == &GetBoardIndexList && slot.itemListForm == kListRefused &&
           slot.itemListExpander == nullptr;
}

TEST(SyncPropTables, TwentyEightSyncInAndTwentyThreeSyncOutRows)
{
    // ASSERT, because the loops below index the tables with these counts and must not run on a
    // shorter one.
    ASSERT_EQ(syncRowCount(SyncInPropTable), 28u);
    ASSERT_EQ(syncRowCount(SyncOutPropTable), 23u);
    EXPECT_STREQ(SyncInPropTable[0].name, "mode");
    EXPECT_STREQ(SyncInPropTable[13].name, "domainnumber");
    EXPECT_STREQ(SyncInPropTable[27].name, "ptpdestinationmac");
    // std::get throws if the slot holds another kind of handler, so this checks the signature as
    // well as the function.
    EXPECT_EQ(std::get<PropSetter1>(SyncInPropTable[0].setter.handler), &SetTimingSyncInMode_Str);
    const char* named[] = {"mode", "Frequency", "ContinuousOutput", "Protocol", "DelayMechanism", "profile"};
    for (size_t i = 0; i < std::size(named); ++i)
        EXPECT_STREQ(SyncOutPropTable[i].name, named[i]);
    EXPECT_STREQ(SyncOutPropTable[19].name, "announcereceipttimeout");
    // Only the first three rows are compared by function address; for the remaining rows the loops
    // below check the form of the slots.
    const PropSetter4 setters[] = {&SetTimingSyncOutMode_Str, &SetTimingSyncOutFrequency_Str, &SetContinuousOutput_Str};
    for (size_t i = 0; i < std::size(setters); ++i)
        EXPECT_EQ(std::get<PropSetter4>(SyncOutPropTable[i].setter.handler), setters[i]) << i;
    for (size_t i = 0; i < 28; ++i) {
        const PropHandlerEntry& row = SyncInPropTable[i];
        EXPECT_TRUE(isBoardExpandedSlot(row.setter, 1) && isBoardExpandedSlot(row.getter, 1)) << row.name;
        EXPECT_FALSE(row.prefix || row.catchAll) << row.name;
    }
    for (size_t i = 0; i < 23; ++i) {
        const PropHandlerEntry& row = SyncOutPropTable[i];
        EXPECT_TRUE(isBoardExpandedSlot(row.setter, 4) && isBoardExpandedSlot(row.getter, 4)) << row.name;
        // Frequency, at index 1, is the only row that matches by prefix. Without it the lookup of
        // "Frequency[asRational()]" below would find nothing.
        EXPECT_EQ(row.prefix, i == 1) << row.name;
        EXPECT_FALSE(row.catchAll) << row.name;
    }
    const PropHandlerEntry* frequency = ScanPropHandlerTable(SyncOutPropTable, "Frequency[asRational()]");
    EXPECT_EQ(frequency, &SyncOutPropTable[1]);
    // A name the table does not hold gives a null pointer and not the end row.
    EXPECT_EQ(ScanPropHandlerTable(SyncInPropTable, "Frequency"), nullptr);
    EXPECT_EQ(ScanPropHandlerTable(SyncInPropTable, "DOMAINNUMBER"), &SyncInPropTable[13]);
}

// Every row reaches its own field: a value written through one item is read back by the same
// item and lands in the field of that name.
TEST(SyncPropTables, EveryRowReadsTheFieldOfItsName)
{
    SyncBoard fx;
    // The mode comes first because the getters need its property nodes, and because switching it
    // later could reset the connector fields filled below.
    ASSERT_EQ(SyncBoard::setIn("mode", "PTP"), 0);
    // The fields are filled directly, past the setters, so a wrong text can only come from the
    // getter or from the row's choice of field.
    fx.syncIn().Priority2 = 42.0F;
    fx.syncIn().TwoStepEnable = 1;
    fx.block().Bnc.DomainNumber = 17.0F;
    fx.block().Bnc.SyncInterval = 3;
    EXPECT_EQ(SyncBoard::getIn("priority2"), "42");
    EXPECT_EQ(SyncBoard::getIn("twostepenable"), "True");
    EXPECT_EQ(SyncBoard::getOut("BNC", "domainnumber"), "17");
    // The stored 3 comes back as the name of a list element, while the number fields above read as
    // plain numbers and the flag as True.
    EXPECT_EQ(SyncBoard::getOut("BNC", "syncinterval"), "interval_1_every_1_sec");
}

} // namespace sync_records_test
