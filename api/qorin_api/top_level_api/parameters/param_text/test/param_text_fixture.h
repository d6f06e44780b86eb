#pragma once

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

// A system of four available boards with 16 AI, 4 counter, 8 discrete, 2 board counter,
// 2 CAN, 1 CAN-FD, 2 UART and 1 ARef channels each, and two enclosures.
class FourBoards : public ::testing::Test {
protected:
    FourBoards()
    {
        deviceTable().count = 4;
        for (int board = 0; board < 4; ++board) {
            QorinDeviceRecord& record = boards_.record(board);
            record.m_acq_prop_used = 1;
            record.m_channel_counts = QorinChannelCounts {16, 4, 8, 0, 2, 1, 2, 1, 2};
        }
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(2);
    }
    ~FourBoards() override { QorinEnclosureMgr::DestroyInstance(); }

    qn_testing::ScopedDeviceTable boards_;
};
