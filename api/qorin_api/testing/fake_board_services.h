#pragma once

#include "qorin_api/low_level_api/board_access/board_services.h"
#include "qorin_api/low_level_api/device_table.h"

#include <map>
#include <vector>

namespace qn_testing {

// Stands in for the library's board services (api/qorin_main/library_board_services: the
// acquisition stop, the PCA9554A drivers and the FPGA type read) in tests of the layers below
// them. Installs itself while it exists.
class FakeBoardServices : public IfBoardServices {
public:
    struct Stop {
        int board;
        bool openedAtCall; // the record's opened flag when the stop came
    };
    struct ExpanderCall {
        int board;
        int deviceIndex;
        uint32_t channelWord;
        int regOrDirection;
        uint8_t value;
    };

    FakeBoardServices() : previous_(setBoardServices(this)) {}
    ~FakeBoardServices() override { setBoardServices(previous_); }
    FakeBoardServices(const FakeBoardServices&) = delete;
    FakeBoardServices& operator=(const FakeBoardServices&) = delete;

    int CmdStopAcq(int board, int, int) override
    {
        const QorinDeviceRecord* record = deviceRecord(board);
        stops.push_back({board, record != nullptr && record->m_opened != 0});
        return 0;
    }
    int InitPCA9554(int board, int deviceIndex, uint32_t channelWord, uint8_t direction, uint8_t value) override
    {
        expanderInits.push_back({board, deviceIndex, channelWord, direction, value});
        return initResult;
    }
    int GetPCA9554(int board, int deviceIndex, uint32_t channelWord, int reg, uint8_t* out) override
    {
        expanderReads.push_back({board, deviceIndex, channelWord, reg, 0});
        if (getResult <= 0)
            *out = expanderInput;
        return getResult;
    }
    // Stores the type word the board reports, as the real read does for every board found:
    // the word set for its device number, else 0.
    int TypeInfoFromFPGA(int board) override
    {
        QorinDeviceRecord* record = deviceRecord(board);
        const auto type = typeOfDevice.find(static_cast<int>(record->m_device_no));
        record->m_board_type = type != typeOfDevice.end() ? type->second : 0;
        return 0;
    }

    std::vector<Stop> stops;
    std::vector<ExpanderCall> expanderInits;
    std::vector<ExpanderCall> expanderReads;
    int initResult = 0;
    int getResult = 0;
    uint8_t expanderInput = 0;
    std::map<int, int32_t> typeOfDevice;

private:
    IfBoardServices* previous_;
};

} // namespace qn_testing
