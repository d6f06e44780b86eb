#include "qorin_api/top_level_api/services/firmware/firmware_prop_tables.h"

#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/services/firmware/board_checks.h"
#include "qorin_api/top_level_api/services/firmware/firmware_listing.h"
#include "qorin_api/top_level_api/services/firmware/firmware_update.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <atomic>

namespace firmware_prop_tables {

constexpr int32_t kFirmwareTargetType = 61;
constexpr int32_t kFirmwareListingTargetType = 66;

class NoBoardChecks final : public IfBoardChecks {
public:
    int setCheck(BoardCheck, int, int, const std::string&, const std::string&) override
    {
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    }
    int getCheck(BoardCheck, int, int, const std::string&, std::string&) override
    {
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    }
};

NoBoardChecks noBoardChecks;
std::atomic<IfBoardChecks*> installedChecks {&noBoardChecks};

int32_t refuseSet1(int32_t, int32_t, const std::string&)
{
    return ERR_COMMAND_NOT_ALLOWED;
}

int32_t refuseSet4(const TargetPart&, const TargetPart&, const std::string&, const std::string&)
{
    return ERR_COMMAND_NOT_ALLOWED;
}

int32_t refuseGet4(const TargetPart&, const TargetPart&, const std::string&, std::string&)
{
    return ERR_COMMAND_NOT_ALLOWED;
}

template <BoardCheck check>
int32_t setCheck(const TargetPart& board, const TargetPart& item, const std::string&, const std::string& value)
{
    return boardChecks().setCheck(check, board.nNo, item.nNo, item.written, value);
}

template <BoardCheck check>
int32_t getCheck(const TargetPart& board, const TargetPart& item, const std::string&, std::string& out)
{
    return boardChecks().getCheck(check, board.nNo, item.nNo, item.written, out);
}

template <class Handler>
constexpr PropHandlerSlot single(int32_t form, Handler handler)
{
    return {form, kListRefused, nullptr, kListRefused, nullptr, handler};
}

template <class Handler>
constexpr PropHandlerSlot everyBoard(Handler handler)
{
    return {4, kListExpanded, &GetBoardIndexList, kListPassed, nullptr, handler};
}

template <class Handler>
constexpr PropHandlerSlot passed(Handler handler)
{
    return {4, kListPassed, nullptr, kListPassed, nullptr, handler};
}

template <BoardCheck check>
constexpr PropHandlerEntry checkRow(const char* name)
{
    return {passed(PropSetter4(&setCheck<check>)), passed(PropGetter4(&getCheck<check>)), name, false, false};
}

} // namespace firmware_prop_tables

using namespace firmware_prop_tables;

IfBoardChecks* setBoardChecks(IfBoardChecks* checks)
{
    return installedChecks.exchange(checks != nullptr ? checks : &noBoardChecks, std::memory_order_acq_rel);
}

IfBoardChecks& boardChecks()
{
    return *installedChecks.load(std::memory_order_acquire);
}

constexpr std::array<PropHandlerEntry, 8> FirmwarePropTable {{
    {single(4, PropSetter4(&SetFirmwareUpdate_Str)), single(4, PropGetter4(&refuseGet4)), firmwareprop::FWUpdate, false, false},
    {everyBoard(PropSetter4(&refuseSet4)), everyBoard(PropGetter4(&GetFirmwareCheck_Str)), firmwareprop::FWCheck, false, false},
    {everyBoard(PropSetter4(&refuseSet4)), everyBoard(PropGetter4(&GetFirmwareRevisions_Str)), firmwareprop::FWRevision, false,
     false},
    checkRow<BoardCheck::DataTransfer>(boardprop::datatransfercheck),
    checkRow<BoardCheck::I2C>(boardprop::i2ccheck),
    checkRow<BoardCheck::Hardware>(boardprop::hardwarecheck),
    checkRow<BoardCheck::CAN>(boardprop::cancheck),
    {},
}};

constexpr std::array<PropHandlerEntry, 2> FirmwareListPropTable {{
    {single(1, PropSetter1(&refuseSet1)), single(1, PropGetter1(&GetFirmwareFileListing_Str)), firmwareprop::FileList, false,
     false},
    {},
}};

void registerFirmwarePropTables()
{
    setPropHandlerTable(kFirmwareTargetType, FirmwarePropTable);
    setPropHandlerTable(kFirmwareListingTargetType, FirmwareListPropTable);
}
