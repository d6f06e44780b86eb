#include "qorin_api/top_level_api/services/firmware/firmware_prop_tables.h"

#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/services/firmware/board_checks.h"
#include "qorin_api/top_level_api/services/firmware/firmware_frame.h"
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

template <class Handler>
constexpr PropHandlerSlot single(int32_t form, Handler handler)
{
    return {form, kListRefused, nullptr, kListRefused, nullptr, handler};
}

using Store = FirmwareFamily::Store;
using Show = FirmwareFamily::Show;
using prop::Lists;

// A refused direction of the target's parts, over the lists given.
constexpr prop::Direction refused(Lists lists)
{
    return {.lists = lists, .parts = true};
}

// A board check: its setup and its result, the numbers as the target gave them.
constexpr FirmwareRow checkRow(const char* name, BoardCheck check)
{
    return {.name = name,
            .store = Store::Check,
            .show = Show::Check,
            .selector = static_cast<int32_t>(check),
            .set = {.lists = Lists::Passed, .parts = true},
            .get = {.lists = Lists::Passed, .parts = true}};
}

// The update goes to one board; the check and the revisions to every board of a group, the
// sub-target as written.
constexpr std::array<FirmwareRow, 7> kRows {{
    {.name = firmwareprop::FWUpdate,
     .codes = {.notValid = ERR_COMMAND_NOT_ALLOWED},
     .show = Show::Refused,
     .set = {.handler = PropSetter4(&SetFirmwareUpdate_Str), .lists = Lists::Single},
     .get = refused(Lists::Single)},
    {.name = firmwareprop::FWCheck,
     .codes = {.notValid = ERR_COMMAND_NOT_ALLOWED},
     .store = Store::Refused,
     .show = Show::Firmware,
     .set = refused(Lists::ItemPassed),
     .get = {.lists = Lists::ItemPassed, .parts = true}},
    {.name = firmwareprop::FWRevision,
     .codes = {.notValid = ERR_COMMAND_NOT_ALLOWED},
     .store = Store::Refused,
     .set = refused(Lists::ItemPassed),
     .get = {.handler = PropGetter4(&GetFirmwareRevisions_Str), .lists = Lists::ItemPassed}},
    checkRow(boardprop::datatransfercheck, BoardCheck::DataTransfer),
    checkRow(boardprop::i2ccheck, BoardCheck::I2C),
    checkRow(boardprop::hardwarecheck, BoardCheck::Hardware),
    checkRow(boardprop::cancheck, BoardCheck::CAN),
}};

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

constexpr std::array<PropHandlerEntry, 8> FirmwarePropTable =
    prop::handlerEntries<FirmwareFamily, firmware_prop_tables::kRows>();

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
