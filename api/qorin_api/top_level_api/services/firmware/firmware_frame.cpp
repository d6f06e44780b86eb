#include "qorin_api/top_level_api/services/firmware/firmware_frame.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/firmware/board_checks.h"
#include "qorin_api/top_level_api/services/firmware/firmware_listing.h"

int32_t FirmwareFamily::setParts(const FirmwareRow& row, const TargetPart& board, const TargetPart& item,
                                 const std::string&, const std::string& text)
{
    switch (row.store) {
    case Store::Check:
        return boardChecks().setCheck(static_cast<BoardCheck>(row.selector), board.nNo, item.nNo, item.written, text);
    case Store::Refused:
        return row.codes.notValid;
    default:
        return ERR_INTERNAL_ERROR;
    }
}

int32_t FirmwareFamily::getParts(const FirmwareRow& row, const TargetPart& board, const TargetPart& item,
                                 const std::string&, std::string& out)
{
    switch (row.show) {
    case Show::Firmware:
        return CheckFirmware(board.nNo, item.written, out);
    case Show::Check:
        return boardChecks().getCheck(static_cast<BoardCheck>(row.selector), board.nNo, item.nNo, item.written, out);
    case Show::Refused:
        return row.codes.notValid;
    default:
        return ERR_INTERNAL_ERROR;
    }
}
