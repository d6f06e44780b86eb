// The start/stop backend a board's document names, made by the library's modules and its
// board families' rows.
#include "qorin_api/top_level_api/parameters/acq/acq_state.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_factory.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/start_stop_acq_kalo2.h"
#include "qorin_api/top_level_api/boards/PELTRA/start_stop_acq_tirvo.h"
#include "qorin_api/top_level_api/start_stop_acq_backends/test/start_stop_acq_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeindex>
#include <typeinfo>

namespace start_stop_acq_selection_test {

using start_stop_test::StartStopBoards;

// "BoardSetup/BaseBoard/AcqCtrl/StartStop" holding the text.
void selectStartStop(StartStopBoards& boards, const char* text)
{
    auto doc = std::make_shared<pugi::xml_document>();
    doc->append_child("Board").append_child("BoardSetup").append_child("BaseBoard").append_child("AcqCtrl")
        .append_child("StartStop").text().set(text);
    // Replaces the board's document only. Backends are made by a separate factory call, which has
    // to come afterwards.
    boards.board().setPropertyDoc(doc);
}

TEST(StartStopAcqSelection_Factory, ChoosesTheClassByNameIgnoringCase)
{
    struct Case {
        const char* text;
        const std::type_info* type; // null: no backend
    };
    // Letter case and surrounding white space are ignored, but the whole name must match: neither
    // the beginning "kalo" nor two names in one text select anything.
    const Case cases[] = {
        {"kalo2", &typeid(qorin::StartStopAcqKalo2)}, {"KALO2", &typeid(qorin::StartStopAcqKalo2)},
        {"Tirvo", &typeid(qorin::StartStopAcqTirvo)}, {" tirvo\n", &typeid(qorin::StartStopAcqTirvo)},
        {"kalo", nullptr},                            {"", nullptr},
        {"tirvo kalo2", nullptr},
    };
    // Needed for the Tirvo names, whose class belongs to a board family; the tests that name only
    // kalo2 do without it.
    const qn_testing::ScopedBoardPlugins families {libraryBoardPlugins()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each case, so no document is carried over from the one before.
        StartStopBoards boards;
        selectStartStop(boards, c.text);
        const auto backend = qorin::createStartStopAcq(0);
        if (c.type == nullptr) {
            EXPECT_EQ(backend, nullptr);
            continue;
        }
        ASSERT_NE(backend, nullptr);
        // typeid gives the class of the object only through a reference to it; applied to the
        // smart pointer it would name the pointer's type.
        const auto& created = *backend;
        EXPECT_EQ(std::type_index(typeid(created)), std::type_index(*c.type));
    }
}

TEST(StartStopAcqSelection_Factory, NoBackendWithoutTheElementOrForBoardsPast128)
{
    StartStopBoards boards;
    EXPECT_EQ(qorin::createStartStopAcq(0), nullptr) << "no property document";
    selectStartStop(boards, "kalo2");
    // The document names a valid backend by now, so only the board number can be the reason for
    // the null result.
    EXPECT_EQ(qorin::createStartStopAcq(129), nullptr);
    EXPECT_EQ(qorin::createStartStopAcq(-1), nullptr);
}

TEST(StartStopAcqSelection_Factory, WithoutBoardManagerThrows)
{
    // No StartStopBoards is created here, so no board manager exists. The explicit try block
    // allows the message to be checked as well as the type.
    try {
        (void)qorin::createStartStopAcq(0);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
}

TEST(StartStopAcqSelection_Board, TheBoardsFactoryGivesTheNamedBackendAndNoneOtherwise)
{
    StartStopBoards boards;
    selectStartStop(boards, "Kalo2");
    auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(libraryBackendFactories()));
    // The document is already in place, since the name is looked up while the backends are
    // created.
    backends->createAll(0);
    boards.board().setBackends(backends);
    ASSERT_NE(boards.board().getStartStopAcq(), nullptr);
    const auto& startStop = *boards.board().getStartStopAcq();
    EXPECT_EQ(std::type_index(typeid(startStop)), std::type_index(typeid(qorin::StartStopAcqKalo2)));

    // A board that names none has no backend, and its state reads as an error.
    selectStartStop(boards, "none");
    backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(libraryBackendFactories()));
    backends->createAll(0);
    // startStop above refers to a backend of the set replaced here, so it must not be used from
    // this point on.
    boards.board().setBackends(backends);
    EXPECT_EQ(boards.board().getStartStopAcq(), nullptr);
    EXPECT_EQ(GetAcqState(0), -1);
}

} // namespace start_stop_acq_selection_test
