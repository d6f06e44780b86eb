#include "qorin_api/top_level_api/acq_clk/channel_front_end.h"

#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

namespace acq_clk {
namespace {

// Stand-in: the chip drivers' shift-register and port-expander writers replace it. Until they
// land no channel front end can be written, and saying so beats claiming success.
class StandInChannelFrontEnd final : public IfChannelFrontEnd {
public:
    int ShiftReg_Write(int, int, uint32_t, int) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
    int Set_TCA6424_Data(int, uint8_t, uint32_t, uint32_t) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
};

StandInChannelFrontEnd standInFrontEnd;
InstalledService<IfChannelFrontEnd> installedFrontEnd;

} // namespace

IfChannelFrontEnd& channelFrontEnd()
{
    return installedFrontEnd.findOr(standInFrontEnd);
}

IfChannelFrontEnd* setChannelFrontEnd(IfChannelFrontEnd* writer)
{
    return installedFrontEnd.install(writer);
}

} // namespace acq_clk
