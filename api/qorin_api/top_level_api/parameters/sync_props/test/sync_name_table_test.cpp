/*
 * Checks the row layout of both sync name tables and the lookups in each direction. Sampled rows
 * pin the order of the categories, and the lookup cases then show how category, special rows and
 * letter case decide an answer. Most expectations are literal numbers rather than the header's
 * constants, so a renumbered value or category fails here. The tests share no state and can run in
 * any order.
 */
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"

#include "qorin_api/low_level_api/sync_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace sync_name_table_test {

namespace in = sync_in_category;
namespace out = sync_out_category;

// Counts named rows up to the first null or empty name. It has no bound of its own and relies on
// the end row to stop.
size_t rowsBeforeEnd(const SymbolTableRow* table)
{
    size_t rows = 0;
    while (table[rows].name != nullptr && table[rows].name[0] != '\0')
        ++rows;
    return rows;
}

TEST(SyncNameTables, CountsAndSampledRows)
{
    // Literal counts, so that changing the header's constants together with the rows still shows
    // up here.
    EXPECT_EQ(SyncInNameTable.size(), 66u);
    EXPECT_EQ(SyncOutNameTable.size(), 61u);
    EXPECT_EQ(rowsBeforeEnd(SyncInNameTable.data()), 65u) << "the end row is last";
    EXPECT_EQ(rowsBeforeEnd(SyncOutNameTable.data()), 60u);

    // One sampled row: its position, its full code with the category in the upper half, and its
    // name.
    struct Case {
        const SymbolTableRow* table;
        size_t index;
        uint32_t code;
        const char* name;
    };
    // The indexes are sums of the blocks before them: sync-in row 22 follows 6 modes, 3 protocols,
    // 5 mechanisms, 2 IP modes and 6 formats; sync-out row 43 follows 7, 3, 2, 2, 2, 9, 9 and 9
    // rows.
    const Case cases[] = {
        {SyncInNameTable.data(), 0, 0x10000, "Disable"},
        {SyncInNameTable.data(), 7, 0x20002, "ETH_IEEE_802.3"},
        {SyncInNameTable.data(), 8, 0x20001, "UDP_IPv4"},
        {SyncInNameTable.data(), 22, 0x70000, "TAI"}, // categories 7 and 8 stand before 6
        {SyncInNameTable.data(), 26, 0x60000, "False"},
        {SyncInNameTable.data(), 55, 0xD0000, "gPTP"}, // 13 before 12
        {SyncInNameTable.data(), 58, 0xC0000, "False"},
        {SyncInNameTable.data(), 62, 0xF0000, "x01:1B:19:00:00:00"},
        {SyncInNameTable.data(), 64, 0x7FFFFC00, "PARAM_NOT_USED"},
        {SyncOutNameTable.data(), 6, 0x10006, "PTP"},
        {SyncOutNameTable.data(), 9, 0x30001, "UDP_IPv4"},
        {SyncOutNameTable.data(), 14, 0x20000, "False"},
        {SyncOutNameTable.data(), 43, 0x40000, "E2E"},
        {SyncOutNameTable.data(), 49, 0xE0001, "Unicast"},
        {SyncOutNameTable.data(), 57, 0x100000, "x01:1B:19:00:00:00"},
        {SyncOutNameTable.data(), 59, 0x7FFFFC00, "PARAM_NOT_USED"},
    };
    for (const Case& c : cases) {
        // The row holds a signed code, so it is cast before it is compared with the unsigned
        // expectation.
        EXPECT_EQ(static_cast<uint32_t>(c.table[c.index].code), c.code) << c.name;
        EXPECT_STREQ(c.table[c.index].name, c.name) << c.index;
    }
    EXPECT_EQ(static_cast<uint32_t>(SyncInNameTable.back().code), kSyncNotMappable);
    EXPECT_EQ(static_cast<uint32_t>(SyncOutNameTable.back().code), kSyncNotMappable);
}

TEST(SyncNameTables, DestinationMacNamesBeginWithX)
{
    for (const uint32_t value : {0u, 1u}) {
        // The string hides the namespace alias of the same name, yet in:: still works, because a
        // name before :: is looked up among namespaces and types only.
        const std::string in = syncInNameFromCode(value, in::PTPDestinationMac);
        const std::string out = syncOutNameFromCode(value, out::PTPDestinationMac);
        EXPECT_EQ(in, out);
        EXPECT_EQ(in.substr(0, 4), "x01:") << in;
    }
}

TEST(SyncNameTables, NameToCode)
{
    using Lookup = uint32_t (*)(const char*, uint32_t);
    // The function is part of the case, so one list can ask both tables the same question and show
    // where their categories part.
    struct Case {
        Lookup lookup;
        const char* name;
        uint32_t category;
        uint32_t code;
    };
    // Unknown and null names must stay apart: the first gives kSyncNotMappable, the second
    // 0xFFFFFFFF. Names in other letter case, such as "pps", show that case is ignored.
    const Case cases[] = {
        {&syncInCodeFromName, "udp_ipv4", in::Protocol, 1},
        {&syncOutCodeFromName, "udp_ipv4", out::Protocol, 1},
        {&syncInCodeFromName, "UDP_IPv4", out::Protocol, kSyncNotMappable}, // sync-in category 3: mechanisms
        {&syncInCodeFromName, "ETH_IEEE_802.3", in::Protocol, 2},
        {&syncInCodeFromName, "PARAM_NOT_USED", in::TimeScale, kSyncNotUsed},
        {&syncOutCodeFromName, "param_not_used", 0, kSyncNotUsed},
        {&syncOutCodeFromName, "PARAM_NOT_USED", out::PTPDestinationMac, kSyncNotUsed},
        {&syncInCodeFromName, "Foo", in::Mode, kSyncNotMappable},
        {&syncInCodeFromName, "", kSyncAnyCategory, kSyncNotMappable},
        {&syncOutCodeFromName, "True", out::ContinuousOutput, 1},
        {&syncOutCodeFromName, "True", 0x40000, kSyncNotMappable},
        {&syncOutCodeFromName, "True", kSyncAnyCategory, 1}, // the first row of any category
        {&syncOutCodeFromName, "True", 0, kSyncNotMappable}, // category 0: special names only
        {&syncInCodeFromName, "Unicast", in::IPMode, 1},
        {&syncOutCodeFromName, "Unicast", out::IPMode, 1},
        {&syncOutCodeFromName, "Unicast", 0x40000, kSyncNotMappable},
        {&syncOutCodeFromName, "pps", out::Mode, 1},
        {&syncInCodeFromName, "gps", in::Mode, 1},
        {&syncInCodeFromName, "X01:80:C2:00:00:0E", in::PTPDestinationMac, 1},
        {&syncInCodeFromName, nullptr, in::Mode, 0xFFFFFFFFu},
    };
    // The null case needs a substitute text, as a null char pointer must not be streamed into the
    // message.
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(c.name, c.category), c.code) << (c.name ? c.name : "null") << " " << std::hex << c.category;
}

TEST(SyncNameTables, CodeToName)
{
    EXPECT_STREQ(syncInNameFromCode(kSyncNotUsed, in::AnnounceInterval), "PARAM_NOT_USED");
    // The nine intervals have the values 0 to 8, so 9 is the first without a name and 8 the last
    // with one.
    EXPECT_STREQ(syncInNameFromCode(9, in::AnnounceInterval), "");
    EXPECT_STREQ(syncInNameFromCode(8, in::AnnounceInterval), "interval_1_every_32_sec");
    // Value 1 stands in the third protocol row, which shows that the lookup goes by code and not
    // by position.
    EXPECT_STREQ(syncInNameFromCode(1, in::Protocol), "UDP_IPv4");
    EXPECT_STREQ(syncInNameFromCode(1, kSyncAnyCategory), "") << "only special rows answer";
    EXPECT_STREQ(syncInNameFromCode(kSyncNotUsed, kSyncAnyCategory), "PARAM_NOT_USED");
    EXPECT_STREQ(syncInNameFromCode(kSyncNotMappable, in::Mode), "") << "the end row has no name";
    EXPECT_STREQ(syncOutNameFromCode(kSyncNotUsed, 0x90000), "PARAM_NOT_USED");
    EXPECT_STREQ(syncOutNameFromCode(9, 0x90000), "");
    EXPECT_STREQ(syncOutNameFromCode(4, out::Mode), "Frequency");
    EXPECT_STREQ(syncOutNameFromCode(0x10004, 0), "Frequency") << "category 0: the whole code";
    // No row has the bare code 4; with category 0 the caller must supply the upper half as well,
    // as in 0x10004.
    EXPECT_STREQ(syncOutNameFromCode(4, 0), "");
}

TEST(SyncNameTables, ModeNames)
{
    EXPECT_STREQ(timeSourceName(0), "Disable");
    // Ties the record's enum to the array position, so the two numberings cannot drift apart
    // unnoticed.
    EXPECT_STREQ(timeSourceName(static_cast<uint32_t>(TimeSourceName::VCXO)), "VCXO");
    // The first value past the six sync-in modes; for sync out that is 7.
    EXPECT_STREQ(timeSourceName(6), "");
    EXPECT_STREQ(timeSourceName(kSyncNotUsed), "");
    EXPECT_STREQ(SyncOutModeName(3), "IRIG_B_DC");
    EXPECT_STREQ(SyncOutModeName(6), "PTP");
    EXPECT_STREQ(SyncOutModeName(7), "");
}

} // namespace sync_name_table_test
