/*
 * Checks the divider arithmetic on its own and the choice of backend class by name. The arithmetic
 * tests need no board: they compare each field and then multiply the fraction back to show that it
 * is exact. The selection tests put a name into a board's property document through selectSyncOut
 * and look at the dynamic type createSyncOut returns. They need a live board manager, which
 * SyncOutBoard creates and destroys, except for the last test, which relies on there being none.
 */
#include "qorin_api/top_level_api/sync_out/sync_out_backend_cc2_compatible.h"
#include "qorin_api/top_level_api/sync_out/sync_out_backend_timing_v3_compatible.h"
#include "qorin_api/top_level_api/sync_out/sync_out_support.h"
#include "qorin_api/top_level_api/sync_out/test/sync_out_test_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>

namespace sync_out_divider_test {

using sync_out::calculateDividerParameters;
using sync_out::DividerParameters;

TEST(SyncOutDivider_Calculate, SplitsTheNumeratorIntoTheFractionalDivider)
{
    struct Case {
        uint32_t numerator;
        float frequency;
        DividerParameters expected;
    };
    const Case cases[] = {
        {1000, 700.0F, {1000, 1, 2, 3, 1}},
        {10000000, 7000.0F, {10000000, 1428, 1, 4, 3}},
        {10000000, 1000.0F, {10000000, 10000, 0, 0, 0}},
        {1000, 700.9F, {1000, 1, 2, 3, 1}}, // truncated to 700
        {4294967295U, 3.0F, {4294967295U, 1431655765, 0, 0, 0}},
        {7, 10.0F, {7, 0, 1, 7, 3}}, // numerator below the frequency
    };
    for (const Case& c : cases) {
        const DividerParameters p = calculateDividerParameters(c.numerator, c.frequency);
        SCOPED_TRACE(testing::Message() << c.numerator << " / " << c.frequency);
        EXPECT_EQ(p.numerator, c.expected.numerator);
        EXPECT_EQ(p.divider, c.expected.divider);
        EXPECT_EQ(p.clkInterval, c.expected.clkInterval);
        EXPECT_EQ(p.clkDenom, c.expected.clkDenom);
        EXPECT_EQ(p.clkNum, c.expected.clkNum);
        // The parameters describe N / c exactly: N / c = divider + 1 / (clkInterval + clkNum / clkDenom),
        // that is (N - divider * c) * (clkInterval * clkDenom + clkNum) = c * clkDenom.
        const auto c32 = static_cast<uint64_t>(static_cast<uint32_t>(c.frequency));
        // 64-bit arithmetic keeps the products below from wrapping. For 10000000 and 7000 the rest
        // is 4000, and 4000 * (1 * 4 + 3) = 28000 = 7000 * 4.
        const uint64_t rest = c.numerator - uint64_t {p.divider} * c32;
        // Without a rest the fractional fields are 0 and both sides would be 0, so the comparison
        // would prove nothing.
        if (rest != 0) {
            EXPECT_EQ(rest * (uint64_t {p.clkInterval} * p.clkDenom + p.clkNum), c32 * p.clkDenom);
        }
    }
}

TEST(SyncOutDivider_Calculate, BelowOneHertzNothingIsDividedByZero)
{
    // NaN and 5e9 are here because neither converts to a 32-bit integer; they must take the same
    // early return as values below 1.
    for (const float f : {0.0F, 0.99F, -3.0F, std::numeric_limits<float>::quiet_NaN(), 5e9F}) {
        const DividerParameters p = calculateDividerParameters(1000, f);
        EXPECT_EQ(p.numerator, 1000u) << f;
        EXPECT_EQ(p.divider + p.clkInterval + p.clkDenom + p.clkNum, 0u) << f;
    }
}

// "BoardSetup/BaseBoard/AcqCtrl/SyncOut" holding the text.
void selectSyncOut(sync_out_test::SyncOutBoard& fx, const char* text)
{
    auto doc = std::make_shared<pugi::xml_document>();
    doc->append_child("Board").append_child("BoardSetup").append_child("BaseBoard").append_child("AcqCtrl")
        .append_child("SyncOut").text().set(text);
    fx.board().setPropertyDoc(doc);
}

TEST(SyncOutSelection_Factory, ChoosesTheClassByNameIgnoringCase)
{
    struct Case {
        const char* text;
        const std::type_info* type;
    };
    const Case cases[] = {
        {"CC2Compatible", &typeid(sync_out::SyncOutBackendCC2Compatible)},
        {"TIRVO", &typeid(sync_out::SyncOutBackendTIRVOCompatible)},
        {"timingV3Compatible", &typeid(sync_out::SyncOutBackendTimingV3Compatible)},
        {"cc2", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new fixture for each case gives it a new manager and board, so no document carries
        // over from the case before.
        sync_out_test::SyncOutBoard fx;
        selectSyncOut(fx, c.text);
        const auto backend = sync_out::createSyncOut(0);
        if (c.type == nullptr) {
            EXPECT_EQ(backend, nullptr);
            continue;
        }
        ASSERT_NE(backend, nullptr);
        // typeid applied to a reference to a polymorphic class yields the type of the object
        // itself, so the derived backend is compared and not the interface.
        const auto& created = *backend;
        EXPECT_EQ(std::type_index(typeid(created)), std::type_index(*c.type));
        EXPECT_EQ(backend->getBoardNo(), 0);
    }
    sync_out_test::SyncOutBoard fx;
    EXPECT_EQ(sync_out::createSyncOut(0), nullptr) << "no property document";
    selectSyncOut(fx, "tirvo");
    // The document names a known backend, but a board number above 128 is refused.
    EXPECT_EQ(sync_out::createSyncOut(129), nullptr);
}

TEST(SyncOutSelection_Factory, WithoutBoardManagerThrows)
{
    // No SyncOutBoard is built in this test, and the fixtures of other tests destroy their
    // manager, so there is no instance to find. The catch block is used to compare the message as
    // well as the type.
    try {
        (void)sync_out::createSyncOut(0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
}

} // namespace sync_out_divider_test
