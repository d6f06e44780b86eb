/*
 * Checks that prop::handlerEntries turns a family's rows into a handler table at compile time, and
 * that the generated handlers reach the family with the row they came from. TestFamily and
 * PartsFamily note their calls in static vectors; the tests take a handler out of a slot, call it
 * directly and compare the notes. Those vectors are shared across tests, so a test that reads one
 * clears it first. The last two tests look at record members and at PropCall, which is tried
 * without and then with a board manager.
 */
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_call.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace prop_frame_test {

// Just the address matters: tests compare it with the expander stored in a slot and call the
// handlers directly, so the list argument is left untouched.
int32_t expandBoards(std::vector<int32_t>*, int32_t, int32_t)
{
    return 0;
}
int32_t expandItems(std::vector<int32_t>*, int32_t, int32_t)
{
    return 0;
}

// A family that records what its steps were called with.
struct TestFamily {
    struct Record {
        uint32_t word = 0;
        float number = 0.0F;
        std::array<float, 3> stages {};
    };
    using Call = PropCall;
    // A row that leaves store and show out gets None for both, and then has a direction just where
    // its set or get names a handler or asks for parts.
    enum class Store : uint8_t { None, Keep };
    enum class Show : uint8_t { None, Echo };

    static constexpr PropListExpander boardList = &expandBoards;
    static constexpr PropListExpander itemList = &expandItems;

    // The row is kept as a pointer, so tests can check that a handler refers to the very element
    // of the row array and not to a copy. The text is the value for set and the name for get.
    struct Seen {
        const prop::Descriptor<TestFamily>* row;
        int32_t board;
        int32_t item;
        std::string text;
    };
    static inline std::vector<Seen> seen;

    // The results 7 and 8 differ from each other and from ownGetter's 9, so a returned number
    // tells which step ran.
    static int32_t set(const prop::Descriptor<TestFamily>& row, int32_t board, int32_t item, const std::string& text)
    {
        seen.push_back({&row, board, item, text});
        return 7;
    }
    static int32_t get(const prop::Descriptor<TestFamily>& row, int32_t board, int32_t item, const std::string& name,
                       std::string& out)
    {
        seen.push_back({&row, board, item, name});
        out = row.name;
        return 8;
    }
};

using Row = prop::Descriptor<TestFamily>;
using Store = TestFamily::Store;
using Show = TestFamily::Show;

int32_t ownGetter(const TargetPart&, const TargetPart&, const std::string&, std::string& out)
{
    out = "own";
    return 9;
}

// The array is a template argument of handlerEntries and its elements are compared by address, so
// it has to be a constant with static storage. The rows cover a direction made by a step, by a
// step told the name, by a hand-written handler, and by nothing.
constexpr std::array<Row, 5> kRows {{
    {.name = "both", .store = Store::Keep, .show = Show::Echo},
    {.name = "named", .prefix = true, .show = Show::Echo, .get = {.lists = prop::Lists::Passed, .withName = true}},
    {.name = "setOnly", .store = Store::Keep, .set = {.lists = prop::Lists::Passed}},
    {.name = "own", .get = {.handler = PropGetter4 {&ownGetter}, .lists = prop::Lists::Passed}},
    {.name = "neither"},
}};
constexpr auto kEntries = prop::handlerEntries<TestFamily, kRows>();

TEST(PropFrame, EntriesInRowOrderWithTheirForms)
{
    static_assert(kEntries.size() == kRows.size() + 1);
    // A form tells which handler signature the slot holds: 1 for the plain one, 2 with the name, 4
    // with the target's parts, 0 for none. The named row has no store and so setter form 0, while
    // withName gives getter form 2; own gets 4 from its PropGetter4.
    const struct {
        const char* name;
        bool prefix;
        int setterForm;
        int getterForm;
    } cases[] = {
        {"both", false, 1, 1}, {"named", true, 0, 2}, {"setOnly", false, 1, 0}, {"own", false, 0, 4}, {"neither", false, 0, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(kEntries[i].name, cases[i].name);
        EXPECT_EQ(kEntries[i].prefix, cases[i].prefix);
        EXPECT_FALSE(kEntries[i].catchAll);
        EXPECT_EQ(kEntries[i].setter.handlerForm, cases[i].setterForm);
        EXPECT_EQ(kEntries[i].getter.handlerForm, cases[i].getterForm);
    }
    // The lookup ends at a null name, so the table carries its own end: 5 rows give 6 entries.
    EXPECT_EQ(kEntries.back().name, nullptr) << "the closing row";
    EXPECT_EQ(kEntries[4].setter.boardListForm, 0) << "no step, no direction";
}

TEST(PropFrame, ListsOfEachDirection)
{
    const PropHandlerSlot& expanded = kEntries[0].setter;
    EXPECT_EQ(expanded.boardListForm, kListExpanded);
    EXPECT_EQ(expanded.boardListExpander, &expandBoards);
    EXPECT_EQ(expanded.itemListForm, kListExpanded);
    EXPECT_EQ(expanded.itemListExpander, &expandItems);
    // Passing works alike for a getter told the name, a setter and a hand-written getter; the
    // expanders must be null there although the family has both.
    for (const PropHandlerSlot* passed : {&kEntries[1].getter, &kEntries[2].setter, &kEntries[3].getter}) {
        EXPECT_EQ(passed->boardListForm, kListPassed);
        EXPECT_EQ(passed->itemListForm, kListPassed);
        EXPECT_EQ(passed->boardListExpander, nullptr);
        EXPECT_EQ(passed->itemListExpander, nullptr);
    }
    EXPECT_EQ(std::get<PropGetter4>(kEntries[3].getter.handler), &ownGetter) << "a hand-written handler as it is";
}

int32_t ownSetter(int32_t, int32_t, const std::string&)
{
    return 0;
}

using K = prop::Kind;
// Order matters: the test treats index 2 and up as scalar kinds, so the two rows with free text,
// custom and text, have to stay in front. The last row shows that a handler of its own does not
// lift the limit.
constexpr std::array<Row, 8> kKindRows {{
    {.name = "custom", .store = Store::Keep},
    {.name = "text", .kind = K::Text, .store = Store::Keep},
    {.name = "word", .kind = K::Word, .store = Store::Keep},
    {.name = "integer", .kind = K::Integer, .store = Store::Keep},
    {.name = "number", .kind = K::Number, .store = Store::Keep},
    {.name = "quantity", .kind = K::Quantity, .store = Store::Keep},
    {.name = "unit", .kind = K::Unit, .store = Store::Keep},
    {.name = "ownRange", .kind = K::Range, .set = {.handler = PropSetter1 {&ownSetter}}},
}};
constexpr auto kKindEntries = prop::handlerEntries<TestFamily, kKindRows>();

// A setter, the frame's or a hand-written one, reads at most what its row's kind can be; a
// text or a value the row does not name may be of any length.
TEST(PropFrame, ASetterReadsAtMostWhatItsKindCanBe)
{
    for (size_t i = 0; i < kKindRows.size(); ++i) {
        SCOPED_TRACE(kKindRows[i].name);
        const bool scalar = i >= 2;
        // A longestValue of 0 stands for no limit. Getters have it too, since no value comes in
        // through them.
        EXPECT_EQ(kKindEntries[i].setter.longestValue, scalar ? prop::kLongestScalarText : 0U);
        EXPECT_EQ(kKindEntries[i].getter.longestValue, 0U);
    }
}

TEST(PropFrame, HandlersCallTheFamilyWithTheirRow)
{
    TestFamily::seen.clear();
    std::string out;
    // std::get throws when the slot holds another signature, so these calls also check which
    // alternative was stored.
    EXPECT_EQ(std::get<PropSetter1>(kEntries[0].setter.handler)(3, 4, "text"), 7);
    EXPECT_EQ(std::get<PropGetter1>(kEntries[0].getter.handler)(5, 6, out), 8);
    EXPECT_EQ(out, "both");
    // The name arrives as the caller wrote it, with its letter case and the tail after the prefix,
    // while out gets the row's own spelling.
    EXPECT_EQ(std::get<PropGetter2>(kEntries[1].getter.handler)(7, 8, "NAMEDx", out), 8);
    EXPECT_EQ(out, "named");
    EXPECT_EQ(std::get<PropSetter1>(kEntries[2].setter.handler)(1, 2, "v"), 7);
    ASSERT_EQ(TestFamily::seen.size(), 4U);
    const struct {
        const Row* row;
        int32_t board;
        int32_t item;
        const char* text;
    } expected[] = {{&kRows[0], 3, 4, "text"}, {&kRows[0], 5, 6, ""}, {&kRows[1], 7, 8, "NAMEDx"}, {&kRows[2], 1, 2, "v"}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(TestFamily::seen[i].row, expected[i].row) << i;
        EXPECT_EQ(TestFamily::seen[i].board, expected[i].board) << i;
        EXPECT_EQ(TestFamily::seen[i].item, expected[i].item) << i;
        EXPECT_EQ(TestFamily::seen[i].text, expected[i].text) << i;
    }
}

constexpr std::array<Row, 1> kNamedSetterRows {{{.name = "namedSet", .store = Store::Keep, .set = {.withName = true}}}};
constexpr auto kNamedSetterEntries = prop::handlerEntries<TestFamily, kNamedSetterRows>();

// A setter told the name has form 2; the family's step gets the value, not the name.
TEST(PropFrame, SetterToldTheName)
{
    EXPECT_EQ(kNamedSetterEntries[0].setter.handlerForm, kFormNamed);
    TestFamily::seen.clear();
    // The handler takes name and value, but set has room for one text, so the name must be dropped
    // and not be recorded as the value.
    EXPECT_EQ(std::get<PropSetter2>(kNamedSetterEntries[0].setter.handler)(1, 2, "NAMESET", "v"), 7);
    ASSERT_EQ(TestFamily::seen.size(), 1U);
    EXPECT_EQ(TestFamily::seen[0].row, &kNamedSetterRows[0]);
    EXPECT_EQ(TestFamily::seen[0].board, 1);
    EXPECT_EQ(TestFamily::seen[0].item, 2);
    EXPECT_EQ(TestFamily::seen[0].text, "v");
}

// A family whose rows take the target's parts: its steps see the keywords and the name.
struct PartsFamily {
    struct Record {};
    using Call = PropCall;
    enum class Store : uint8_t { None, Keep };
    enum class Show : uint8_t { None, Echo };

    static constexpr PropListExpander boardList = &expandBoards;
    static constexpr std::nullptr_t itemList = nullptr;

    static inline std::vector<std::string> seen;

    // Both plain steps return 1, which no test expects, so a parts row sent here by mistake fails.
    static int32_t set(const prop::Descriptor<PartsFamily>&, int32_t, int32_t, const std::string&) { return 1; }
    static int32_t get(const prop::Descriptor<PartsFamily>&, int32_t, int32_t, const std::string&, std::string&)
    {
        return 1;
    }
    static int32_t setParts(const prop::Descriptor<PartsFamily>& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, const std::string& text)
    {
        // For board 2, item 5, name Source and value TRIG0 on the route row this gives "route
        // Board2 Star5 Source=TRIG0".
        seen.push_back(std::string(row.name) + " " + board.keyword + std::to_string(board.nNo) + " " + item.keyword +
                       std::to_string(item.nNo) + " " + name + "=" + text);
        return 11;
    }
    static int32_t getParts(const prop::Descriptor<PartsFamily>& row, const TargetPart& board, const TargetPart& item,
                            const std::string& name, std::string& out)
    {
        seen.push_back(std::string(row.name) + " " + board.keyword + " " + item.keyword + std::to_string(item.nNo) +
                       " " + name);
        out = "parts";
        return 12;
    }
};

// The route row names neither store nor show: parts alone is enough to create a direction. The
// readOnly row leaves set out entirely, so it gets no setter.
constexpr std::array<prop::Descriptor<PartsFamily>, 2> kPartsRows {{
    {.name = "route",
     .set = {.lists = prop::Lists::Passed, .parts = true},
     .get = {.lists = prop::Lists::Passed, .parts = true}},
    {.name = "readOnly", .show = PartsFamily::Show::Echo, .get = {.lists = prop::Lists::Passed, .parts = true}},
}};
constexpr auto kPartsEntries = prop::handlerEntries<PartsFamily, kPartsRows>();

TEST(PropFrame, PartsRowsHandTheTargetsPartsToTheFamily)
{
    EXPECT_EQ(kPartsEntries[0].setter.handlerForm, kFormParts);
    EXPECT_EQ(kPartsEntries[0].getter.handlerForm, kFormParts);
    EXPECT_EQ(kPartsEntries[0].setter.boardListForm, kListPassed);
    EXPECT_EQ(kPartsEntries[1].setter.handlerForm, 0) << "no store, no setter";
    EXPECT_EQ(kPartsEntries[1].getter.handlerForm, kFormParts);

    PartsFamily::seen.clear();
    TargetPart board;
    board.keyword = "Board";
    board.nNo = 2;
    TargetPart item;
    item.keyword = "Star";
    item.nNo = 5;
    EXPECT_EQ(std::get<PropSetter4>(kPartsEntries[0].setter.handler)(board, item, "Source", "TRIG0"), 11);
    std::string out;
    EXPECT_EQ(std::get<PropGetter4>(kPartsEntries[1].getter.handler)(board, item, "readonly", out), 12);
    EXPECT_EQ(out, "parts");
    EXPECT_EQ(PartsFamily::seen, (std::vector<std::string> {"route Board2 Star5 Source=TRIG0", "readOnly Board Star5 readonly"}));
}

// A direction that expands the boards and hands the item on as the target gave it.
constexpr std::array<prop::Descriptor<PartsFamily>, 1> kItemPassedRows {{
    {.name = "level", .get = {.lists = prop::Lists::ItemPassed, .parts = true}},
}};

TEST(PropFrame, ItemPassedRowsExpandTheBoardsOnly)
{
    constexpr auto entries = prop::handlerEntries<PartsFamily, kItemPassedRows>();
    EXPECT_EQ(entries[0].getter.handlerForm, kFormParts);
    EXPECT_EQ(entries[0].getter.boardListForm, kListExpanded);
    EXPECT_EQ(entries[0].getter.boardListExpander, &expandBoards);
    EXPECT_EQ(entries[0].getter.itemListForm, kListPassed);
    EXPECT_EQ(entries[0].getter.itemListExpander, nullptr);
}

TEST(PropDescriptor, MembersAndNodes)
{
    using Record = TestFamily::Record;
    Record record;
    constexpr auto word = prop::field<&Record::word>();
    // Index 2 is the last of the three stages; the later check that stages[1] is still 0 shows
    // that the neighbour was not written.
    constexpr auto stage = prop::element<&Record::stages, 2>();
    word(record) = 5;
    stage(record) = 1.5F;
    EXPECT_EQ(record.word, 5U);
    EXPECT_EQ(record.stages[2], 1.5F);
    EXPECT_EQ(record.stages[1], 0.0F);
    constexpr Row withNode {.name = "lpfilter", .node = "lpfilter_val", .member = prop::field<&Record::number>()};
    EXPECT_STREQ(withNode.nodeName(), "lpfilter_val");
    EXPECT_STREQ(kRows[0].nodeName(), "both");
    using FloatMember = prop::Access<Record, float>;
    EXPECT_TRUE(std::holds_alternative<FloatMember>(withNode.member));
}

TEST(PropCall, LooksTheBoardUpOnlyWhenAsked)
{
    qn_testing::ScopedDeviceTable table;
    // Made before a board manager exists: record() and trace() work without one, and it is board()
    // that throws.
    const PropCall call(3, 1);
    EXPECT_EQ(&call.record(), &table.record(3));
    EXPECT_EQ(call.trace(), nullptr);
    // A manager left behind by another test would let board() succeed, so the test stops here if
    // there is one.
    ASSERT_FALSE(QorinBoardMgr::hasInstance());
    EXPECT_THROW(call.board(), std::runtime_error) << "no board manager yet";

    QorinBoardMgr::CreateInstance();
    const PropCall later(0, 0);
    EXPECT_EQ(&later.board(), QorinBoardMgr::instance()->getBoard(0));
    EXPECT_EQ(later.document(), QorinBoardMgr::instance()->getBoard(0)->getProperties());
    QorinBoardMgr::DestroyInstance();
}

} // namespace prop_frame_test
