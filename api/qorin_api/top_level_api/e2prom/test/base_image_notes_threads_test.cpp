// The board rebuilds of a driver start-up read their images at once: each board's reading notes
// the sizes of its streams while the others note theirs, on boards noted before or never.

#include "qorin_api/top_level_api/e2prom/base_image_notes.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_e2prom_store.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/e2prom/base_image_trial.h"
#include "qorin_api/top_level_api/e2prom/board_eeprom_image.h"
#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "qorin_api/top_level_api/src/test/xml_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace base_image_notes_threads_test {

using xml_services_test::parsed;

TEST(BaseImageNotesThreads, BoardsReadTheirImagesAtOnce)
{
    log_test::LogEnvironment logs;
    constexpr int kBoards = 6;
    qn_testing::ScopedDeviceTable table;
    deviceTable().count = 2 * kBoards;
    std::array<QorinBoard, kBoards> boards;
    std::array<QorinBoard, kBoards> fresh; // nothing noted of them yet
    std::array<uint64_t, kBoards> written {};
    for (int i = 0; i < kBoards; ++i) {
        QorinBoard& board = boards[static_cast<size_t>(i)];
        board.bindDevice(i, &table.record(i));
        auto manager = std::make_shared<E2PromMgrBaseE2Prom>();
        ASSERT_TRUE(manager->init(static_cast<unsigned>(i), std::make_shared<qn_testing::RecordingE2PromStore>(1 << 16)));
        board.setE2PromMgr(manager);
        const std::string serial = std::to_string(i + 1);
        board.setBaseEepromXml(parsed("<BaseEEPROM><BoardInfo><SerialNumber>" + serial +
                                      "</SerialNumber></BoardInfo></BaseEEPROM>"),
                               E2PromSourceE2Prom);
        board.setSelfCalEepromXml(parsed("<BaseEEPROM><BoardInfo><SelfCal><Date>" + std::string(100 * (i + 1), '7') +
                                         "</Date></SelfCal></BoardInfo></BaseEEPROM>"),
                                  E2PromSourceE2Prom);
        ASSERT_EQ(BoardEepromImage().write(board, board.getBaseEepromXmlHandle(), true), ERR_NONE);
        written[static_cast<size_t>(i)] = manager->imageBytes();
        fresh[static_cast<size_t>(i)].bindDevice(kBoards + i, &table.record(kBoards + i));
    }
    std::array<int32_t, kBoards> read {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kBoards; ++i)
        threads.emplace_back([&, i] {
            const size_t at = static_cast<size_t>(i);
            read[at] = BoardEepromImage().read(boards[at]);
            noteImageStream(fresh[at], kSelfCalStream, nullptr, boards[at].getSelfCalEepromXml(), 10 + at);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kBoards; ++i) {
        SCOPED_TRACE(i);
        const QorinBoard& board = boards[static_cast<size_t>(i)];
        EXPECT_EQ(read[static_cast<size_t>(i)], ERR_NONE);
        EXPECT_EQ(notedBaseImageBytes(board, board.getBaseEepromXml(), board.getSelfCalEepromXml()),
                  written[static_cast<size_t>(i)]);
        EXPECT_EQ(notedImageStream(fresh[static_cast<size_t>(i)], kSelfCalStream, nullptr, board.getSelfCalEepromXml()),
                  10u + static_cast<size_t>(i));
    }
}

} // namespace base_image_notes_threads_test
