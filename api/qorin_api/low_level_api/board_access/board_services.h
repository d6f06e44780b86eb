#pragma once

#include "qorin_api/low_level_api/board_access/installed_service.h"

#include <cstdint>

// What board open, close and probing need of the command functions, the chip drivers and
// the board set-up services. Each answers an API result code.
class IfBoardServices {
public:
    virtual ~IfBoardServices() = default;
    // Stops a running acquisition of the board (CMD_STOP_ACQ; the two values are not used).
    virtual int CmdStopAcq(int board, int, int) = 0;
    // Programs configuration (1 = input) and polarity inversion of the board's PCA9554 port
    // expander with that index on the I2C channel of the channel word.
    virtual int InitPCA9554(int board, int deviceIndex, uint32_t channelWord, uint8_t configuration,
                            uint8_t polarity) = 0;
    // Reads one register of that port expander (0 = input port).
    virtual int GetPCA9554(int board, int deviceIndex, uint32_t channelWord, int reg, uint8_t* out) = 0;
    // Reads the board type word from the board into its record's `m_board_type`.
    virtual int TypeInfoFromFPGA(int board) = 0;
};

namespace board_services_detail {
inline InstalledService<IfBoardServices> installed;
}

// Installs the services (null: none) and returns the previous ones.
inline IfBoardServices* setBoardServices(IfBoardServices* services)
{
    return board_services_detail::installed.install(services);
}

// The installed services; std::runtime_error "Singleton not instantiated" without them.
inline IfBoardServices& boardServices()
{
    return board_services_detail::installed.get();
}
