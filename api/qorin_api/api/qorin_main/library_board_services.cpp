/*
 * Forwards each IfBoardServices call to the global function of the same name and returns its
 * result unchanged.
 */
#include "qorin_api/api/qorin_main/library_board_services.h"

#include "qorin_api/top_level_api/parameters/board_type_info/board_type_info.h"
#include "qorin_api/top_level_api/services/cmd_functions/acq_start_stop_commands.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"

int LibraryBoardServices::CmdStopAcq(int board, int, int)
{
    // The :: is needed, since the plain name would find this member instead. The two unnamed
    // arguments are not passed on.
    return ::CmdStopAcq(board);
}

int LibraryBoardServices::InitPCA9554(int board, int deviceIndex, uint32_t channelWord, uint8_t configuration,
                                      uint8_t polarity)
{
    return ::InitPCA9554(board, deviceIndex, channelWord, configuration, polarity);
}

int LibraryBoardServices::GetPCA9554(int board, int deviceIndex, uint32_t channelWord, int reg, uint8_t* out)
{
    return ::GetPCA9554(board, deviceIndex, channelWord, reg, out);
}

int LibraryBoardServices::TypeInfoFromFPGA(int board)
{
    return ::TypeInfoFromFPGA(board);
}
