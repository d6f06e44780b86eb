// A timing board's micro-controller updated from the catalogue's firmware listing, against the
// simulated board and its STM32 bootloader.

#include "qorin_api/top_level_api/services/firmware/firmware_update.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/sim/test/sim_test_fixture.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/top_level_api/mcu/mcu_factory.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace firmware_mcu_sim_test {

using Bytes = std::vector<uint8_t>;

// Time jumps by every pause, so the bootloader's waits run at once.
class JumpingClock final : public mcu_access::IfMcuClock {
public:
    std::chrono::steady_clock::time_point now() const override { return now_ += std::chrono::microseconds(1); }
    void sleepMs(uint32_t milliseconds) const override { now_ += std::chrono::milliseconds(milliseconds); }

private:
    mutable std::chrono::steady_clock::time_point now_ {};
};

class McuUpdateOnSimulatedTimingBoard : public sim_test::SimDevTest {
protected:
    McuUpdateOnSimulatedTimingBoard()
    {
        locations->libraryPath = std::string(QN_LISTING_ARCHIVE_DIR) + "/libhxcor_api_x64.so";
        locations->tempDir = tmp.path().string();
        DocumentCache::CreateInstance();
        QorinBoardMgr::CreateInstance();
        setUpSimulatedBoards({TAT_TIMING});
        table.record(0).m_base_model = 0x02000020;
        table.record(0).m_mcu_fw_version = 0x0100;
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Properties").append_child("BoardSetup").append_child("BaseBoard").append_child("McuType").text().set(
            "MCU_STM32_PTP_TIMING_V3");
        board()->setPropertyDoc(doc);
        system->resetBoard(0);
        system->installTypeSpecificHooks(0);
        // The simulated reset lines count as high until the control word is first written.
        EXPECT_EQ(system->registerWrite(0, 1, 0x40B0, 0), ApiSuccess);
        BackendFactories factories;
        factories.mcuAccess = [this](int n) { return mcu_access::createMCUAccess(n, clock); };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createMcuAccess(0);
        board()->setBackends(backends);
    }
    ~McuUpdateOnSimulatedTimingBoard() override
    {
        QorinBoardMgr::DestroyInstance();
        DocumentCache::DestroyInstance();
    }

    static QorinBoard* board() { return QorinBoardMgr::instance()->getBoard(0); }

    JumpingClock clock;
    qn_testing::TempDir tmp;
    std::shared_ptr<qn_testing::FakeDocumentLocations> locations = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped {locations};
};

TEST_F(McuUpdateOnSimulatedTimingBoard, ListedImageIsProgrammedAndReadsBackEqual)
{
    std::ifstream file(std::string(QN_FIRMWARE_IMAGES_DIR) + "/qorin_timing_mcu_0201.bin", std::ios::binary);
    const Bytes image((std::istreambuf_iterator<char>(file)), {});
    ASSERT_EQ(image.size(), 768u);

    ASSERT_EQ(SetFirmwareUpdate_Str({0, 0, "BoardId", "boardid"}, {61, 0, "MCU", "mcu"}, "FWUpdate", ""), 0);

    const auto mcu = board()->getBackends()->getMcuAccess();
    Bytes back;
    for (uint32_t offset = 0; offset < image.size(); offset += 256) {
        Bytes part;
        ASSERT_EQ(mcu->readData(mcu->getFlashBaseAddress() + offset, 256, part), 0);
        back.insert(back.end(), part.begin(), part.end());
    }
    EXPECT_EQ(back, image);
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()) ||
                std::filesystem::is_empty(*std::filesystem::directory_iterator(tmp.path())))
        << "the extracted copy is gone";
}

} // namespace firmware_mcu_sim_test
