#include "qorin_api/top_level_api/parameters/sync/sync_prop_tables.h"

#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_frame.h"
#include "qorin_api/top_level_api/parameters/sync/sync_in_frame.h"
#include "qorin_api/top_level_api/parameters/sync/sync_in_prop.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"

#include <array>

namespace sync_in_descriptors {

using In = BOARD_ACQUISITION_SYNC_IN_PROP;
using Store = SyncInFamily::Store;
using Show = SyncInFamily::Show;
namespace category = sync_in_category;

// A setting of the current mode: stored as its pattern, shown as its field; a name or a number.
constexpr SyncInRow setting(const char* name, const char* node, SyncFieldMember<In> member, Store store, int32_t number,
                            uint32_t words = 0)
{
    return {.name = name,
            .node = node,
            .member = member,
            .kind = store == Store::Named || store == Store::Listed ? prop::Kind::Word : prop::Kind::Number,
            .words = static_cast<int32_t>(words),
            .store = store,
            .show = Show::Field,
            .selector = number};
}

constexpr std::array<SyncInRow, kSyncInItems> kRows {{
    // Not a row's store: the mode switch resets the record and takes the new mode's defaults.
    {.name = syncitem::mode, .node = syncitem::mode, .member = &In::mode, .kind = prop::Kind::Word,
     .words = static_cast<int32_t>(category::Mode), .show = Show::Field, .selector = 12,
     .set = {.handler = PropSetter1 {&SetTimingSyncInMode_Str}}},
    setting(syncitem::correctionlimit, syncprop::CorrectionLimit, &In::CorrectionLimit, Store::Exact, 13),
    setting(syncitem::protocol, syncprop::Protocol, &In::Protocol, Store::Named, 14, category::Protocol),
    setting(syncitem::delaymechanism, syncprop::DelayMechanism, &In::DelayMechanism,
            Store::Named, 15, category::DelayMechanism),
    setting(syncitem::ipmode, syncprop::IPMode, &In::IPMode, Store::Named, 16, category::IPMode),
    setting(syncitem::irigformat, syncprop::IRIGFormat, &In::IRIGFormat, Store::Listed, 17, category::IRIGFormat),
    setting(syncitem::invertedinput, syncprop::InvertedInput, &In::InvertedInput,
            Store::Listed, 18, category::InvertedInput),
    setting(syncitem::cablelengthcompensation, syncprop::CableLengthCompensation, &In::CableLengthCompensation,
            Store::Exact, 19),
    setting(syncprop::PropCoeff, syncprop::PropCoeff, &In::PropCoeff, Store::PlainFloat, 20),
    setting(syncprop::IntCoeff, syncprop::IntCoeff, &In::IntCoeff, Store::PlainFloat, 21),
    setting(syncprop::ControlValue, syncprop::ControlValue, &In::ControlValue, Store::PlainFloat, 22),
    setting(syncitem::majorsdoid, syncprop::majorSdoId, &In::majorSdoId, Store::Float, 23),
    setting(syncitem::minorsdoid, syncprop::minorSdoId, &In::minorSdoId, Store::Float, 24),
    setting(syncitem::domainnumber, syncprop::DomainNumber, &In::DomainNumber, Store::Float, 25),
    setting(syncitem::priority1, syncprop::Priority1, &In::Priority1, Store::Float, 26),
    setting(syncitem::priority2, syncprop::Priority2, &In::Priority2, Store::Float, 27),
    setting(syncitem::fixedoffset, syncprop::FixedOffset, &In::FixedOffset, Store::Quantized, 28),
    setting(syncitem::timescale, syncprop::TimeScale, &In::TimeScale, Store::Named, 29, category::TimeScale),
    setting(syncitem::utcoffsetvalid, syncprop::UTCOffsetValid, &In::UTCOffsetValid,
            Store::Named, 30, category::UTCOffsetValid),
    setting(syncitem::utcoffset, syncprop::UTCOffset, &In::UTCOffset, Store::Quantized, 31),
    setting(syncitem::announceinterval, syncprop::AnnounceInterval, &In::AnnounceInterval,
            Store::Named, 32, category::AnnounceInterval),
    setting(syncitem::syncinterval, syncprop::SyncInterval, &In::SyncInterval,
            Store::Named, 33, category::SyncInterval),
    setting(syncitem::delayrequestinterval, syncprop::DelayRequestInterval, &In::DelayRequestInterval,
            Store::Named, 34, category::DelayRequestInterval),
    setting(syncitem::announcereceipttimeout, syncprop::AnnounceReceiptTimeout, &In::AnnounceReceiptTimeout,
            Store::Timeout, 35),
    setting(syncitem::twostepenable, syncprop::TwoStepEnable, &In::TwoStepEnable,
            Store::Named, 36, category::TwoStepEnable),
    setting(syncitem::profile, syncprop::Profile, &In::Profile, Store::Named, 37, category::Profile),
    setting(syncitem::followupinfo, syncprop::FollowUpInfo, &In::FollowUpInfo,
            Store::Named, 38, category::FollowUpInfo),
    setting(syncitem::ptpdestinationmac, syncprop::PTPDestinationMac, &In::PTPDestinationMac,
            Store::Named, 39, category::PTPDestinationMac),
}};

} // namespace sync_in_descriptors

constinit const std::array<PropHandlerEntry, 29> SyncInPropTable =
    prop::handlerEntries<SyncInFamily, sync_in_descriptors::kRows>();
