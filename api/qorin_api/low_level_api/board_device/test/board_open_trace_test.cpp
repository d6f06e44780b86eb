#include "qorin_api/low_level_api/board_device/board_open_close.h"

#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_board_driver.h"
#include "qorin_api/testing/fake_board_services.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace board_open_trace_test {

using TraceLines = std::vector<std::string>;

class BoardOpenTrace : public log_test::LogFiles {
protected:
    void SetUp() override
    {
        log_test::setUp("", 0, devLog, 0);
        DevSetBackendMode(DEV_BACKEND_PCI);
        driver.addNode(1);
        table.record(3).m_device_no = 1;
        std::strcpy(table.record(3).m_driver_name, "QorinPxi");
        boards[3];
    }
    void TearDown() override { DevSetBackendMode(savedMode); }

    int savedMode = DevGetBackendMode();
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess boards;
    qn_testing::FakeBoardServices services;
    qn_testing::FakeBoardDriver driver;
};

TEST_F(BoardOpenTrace, OpenTracesItsMappingUpToLevelThree)
{
    uni::log::setLogLevel(3);
    ASSERT_TRUE(RtOpen(3));
    EXPECT_EQ(log_test::messages(devLog), (TraceLines {
                                               "Entering RtOpen( int nBoardNo = 3,) : ",
                                               " mapped to  uint32 pBoard->m_device_no = 1, void* "
                                               "pBoard->DrvHandle = 0x0x65,",
                                               "... exiting RtOpen.",
                                           }));
    uni::log::setLogLevel(4);
    ASSERT_TRUE(RtOpen(3));
    EXPECT_EQ(log_test::messages(devLog).size(), 3U);
}

} // namespace board_open_trace_test
