// The open step of board initialisation and the steps the sequences share.

#include "qorin_api/top_level_api/init/board_init.h"
#include "qorin_api/top_level_api/init/test/init_board_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace board_high_level_init_test {

using board_init_test::InitBoardFixture;
using Calls = std::vector<std::string>;

// Calls recorded by initGenericQorinLowLevel on a board with the port expander, in order: the I2C
// channel is selected first, then PCA9554 index 4 is initialised and its register 1 written with
// 0xff.
const Calls kGenericStep = {"select 0x4000000", "initPCA9554 4 0x4000000 0x0 0x0", "setPCA9554 4 0x4000000 1 0xff"};

class BoardHighLevelInit : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so recorded calls, scripted results and the
    // board's init-done state never carry over between tests.
    InitBoardFixture fx;
};

TEST_F(BoardHighLevelInit, RunsTheSequenceOnceAndTheOtherStepsOnEveryOpen)
{
    // DI27 adds just the LM73 select and write to the recording, which keeps the once-only part of
    // the expected list short.
    fx.setBoard("TAT_5138_LV", "<Function Name='initQorin_DI27'/>");
    fx.record().m_channel_counts.can = 2;
    fx.record().m_channel_counts.uart = 1;

    EXPECT_EQ(BoardInit::initBoardHighLevel(0), 0);
    Calls first = kGenericStep;
    first.insert(first.end(), {"select 0x4000000", "write8 0x92 1 0x50", "canCount 2", "uart"});
    EXPECT_EQ(fx.steps.calls, first);
    EXPECT_EQ(fx.board()->getAcqBuffers().size(), 2u);

    fx.steps.calls.clear();
    // Emptying the buffers by hand makes the later size check meaningful: it passes only if the
    // second open fills them again, although the sequence itself is not rerun.
    fx.board()->getAcqBuffers().clear(); // as a close leaves them
    EXPECT_EQ(BoardInit::initBoardHighLevel(0), 0);
    EXPECT_EQ(fx.steps.calls, (Calls {"canCount 2", "uart"}));
    EXPECT_EQ(fx.board()->getAcqBuffers().size(), 2u);

    // With all counts zero the CAN step still runs and passes 0, while the UART step is left out
    // altogether.
    fx.record().m_channel_counts = {};
    fx.steps.calls.clear();
    EXPECT_EQ(BoardInit::initBoardHighLevel(0), 0);
    EXPECT_EQ(fx.steps.calls, (Calls {"canCount 0"})) << "no UART channel: no UART step";
}

TEST_F(BoardHighLevelInit, FoldsEveryStepAndRunsThemAll)
{
    fx.setBoard("TAT_5138_LV", "<Function Name='initQorin_Minimal'/>");
    fx.steps.results["setPCA9554"] = ERR_SET_VALUE;
    // Negative results count as warnings here and positive ones as errors, so the later -5 must
    // not replace ERR_SET_VALUE. The CAN call being last in the recording shows that the failed
    // step did not stop the open.
    fx.steps.results["canCount"] = -5;
    EXPECT_EQ(BoardInit::initBoardHighLevel(0), ERR_SET_VALUE) << "the generic step's error";
    EXPECT_EQ(fx.steps.calls.back(), "canCount 0");

    fx.steps.calls.clear();
    // The setPCA9554 error is still scripted for this second open, yet the expected answer is the
    // CAN step's own error.
    fx.steps.results["canCount"] = ERR_INVALID_IOCTL;
    EXPECT_EQ(BoardInit::initBoardHighLevel(0), ERR_INVALID_IOCTL);
}

TEST_F(BoardHighLevelInit, AnUnknownSequenceThrowsAndRunsAgainOnTheNextOpen)
{
    // DI27 is a known name and "initQorin" is not: the table has no such entry and the lookup does
    // not accept a mere prefix. One unknown name in the list is enough to make the open throw.
    fx.setBoard("TAT_5138_LV", "<Function Name='initQorin_DI27'/><Function Name='initQorin'/>");
    EXPECT_ANY_THROW(BoardInit::initBoardHighLevel(0));
    // The flag must stay false after the throw, because it is what would make the next open pass
    // over the once-only steps.
    EXPECT_FALSE(fx.board()->isInitDone());
    fx.steps.calls.clear();
    EXPECT_ANY_THROW(BoardInit::initBoardHighLevel(0));
    EXPECT_EQ(fx.steps.calls.front(), kGenericStep.front()) << "the once-step runs again";
}

TEST_F(BoardHighLevelInit, RefusesABoardThatIsNotAvailable)
{
    fx.setBoard("TAT_5138_LV", "");
    // Board 0 exists but its record is marked unused, whereas board 1 lies beyond the device count
    // of 1; the two cases have different error codes. Neither may touch the hardware, hence the
    // empty recording.
    fx.record().m_acq_prop_used = 0;
    EXPECT_EQ(BoardInit::initBoardHighLevel(0), ERR_CHANNEL_NOT_AVAILABLE);
    EXPECT_EQ(BoardInit::initBoardHighLevel(1), ERR_BOARD_NO_NOT_VALID);
    EXPECT_TRUE(fx.steps.calls.empty());
}

TEST_F(BoardHighLevelInit, TheGenericStepSkipsBoardsWithoutAPortExpander)
{
    // The step is called directly, not through an open, so the init-done state plays no part and
    // the same board can change its archetype on every pass.
    for (const char* type : {"TAT_PELTRA", "TAT_CTRL_V2", "TAT_86XX_LV_ACC"}) {
        fx.setBoard(type, "");
        fx.steps.calls.clear();
        EXPECT_EQ(initGenericQorinLowLevel(0), 0) << type;
        EXPECT_TRUE(fx.steps.calls.empty()) << type;
    }
    fx.setBoard("TAT_COUNTER", "");
    fx.steps.calls.clear();
    EXPECT_EQ(initGenericQorinLowLevel(0), 0);
    EXPECT_EQ(fx.steps.calls, kGenericStep);
}

TEST_F(BoardHighLevelInit, TheLM73StepWritesEvenAfterAFailedSelection)
{
    // 776 stands for a failed selection. The write to 0x92 follows all the same, and its success
    // does not overwrite the 776.
    fx.steps.results["select"] = 776;
    EXPECT_EQ(initDisableLM73AlertPin(0), 776);
    EXPECT_EQ(fx.steps.calls, (Calls {"select 0x4000000", "write8 0x92 1 0x50"}));
}

TEST_F(BoardHighLevelInit, ProgramsTheCompleteRamRegionsOnly)
{
    struct Case {
        const char* what;
        const char* fifos;
        // An empty list means the region must be skipped without an error, since every case
        // expects the result 0.
        Calls calls;
    };
    // A region needs an FPGAIndex attribute and two readable hexadecimal addresses, with or
    // without 0x. An index that is present but not numeric counts as 0: FPGAIndex='x' with 2 and 3
    // gives "ramPartition 0 0x2 0x3".
    const Case cases[] = {
        {"one region", "<BoardRamFifo FPGAIndex='1'><BufferAddress Start='0x100' End='1FF'/></BoardRamFifo>",
         {"ramPartition 1 0x100 0x1ff"}},
        {"any case", "<boardramfifo FPGAIndex='1'><BufferAddress Start='0x100' End='1FF'/></boardramfifo>",
         {"ramPartition 1 0x100 0x1ff"}},
        {"end unreadable", "<BoardRamFifo FPGAIndex='1'><BufferAddress Start='0x100' End='zz'/></BoardRamFifo>", {}},
        {"no address", "<BoardRamFifo FPGAIndex='1'/>", {}},
        {"no FPGA", "<BoardRamFifo><BufferAddress Start='0' End='1'/></BoardRamFifo>", {}},
        {"other children and order",
         "<Other FPGAIndex='0'><BufferAddress Start='0' End='1'/></Other>"
         "<BoardRamFifo FPGAIndex='x'><BufferAddress Start='2' End='3'/></BoardRamFifo>"
         "<BoardRamFifo FPGAIndex='2'><BufferAddress Start='4' End='5'/></BoardRamFifo>",
         {"ramPartition 0 0x2 0x3", "ramPartition 2 0x4 0x5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.setPropertyDoc(std::string("<P><AcquisitionProperties><AcqProp><BoardRamPartition>") + c.fifos +
                          "</BoardRamPartition></AcqProp></AcquisitionProperties></P>");
        fx.steps.calls.clear();
        EXPECT_EQ(initBoardRamPartition(0), 0);
        EXPECT_EQ(fx.steps.calls, c.calls);
    }
    // The document of the last case is still loaded, so its second region hits this scripted line.
    // Zero is the refusal here; the recorder otherwise answers 512 for this step.
    fx.steps.results["ramPartition 2 0x4 0x5"] = 0; // the device refuses
    EXPECT_EQ(initBoardRamPartition(0), ERR_INVALID_IOCTL);
    fx.setPropertyDoc("<P/>");
    EXPECT_EQ(initBoardRamPartition(0), 0);
}

} // namespace board_high_level_init_test
