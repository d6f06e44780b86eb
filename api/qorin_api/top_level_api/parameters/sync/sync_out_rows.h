/*
 * Describes each text item of a sync-out connector as a constant row, which SyncOutFamily reads to
 * find the field, the way to check it and its result codes. Two builders make the rows: one for
 * settings that follow a common store pattern, one for those with a setter function of their own.
 * Reading goes through the shared getter in both cases. The rows are expanded into the handler
 * table at compile time, so a new setting normally needs only a row, the item count and the table
 * size.
 */
#pragma once

// The sync-out rows of a connector's target (sync_out_frame.h says how they read and store),
// in the order of its handler table (sync_prop_tables.cpp).

#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_frame.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_prop.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"

#include <array>

namespace sync_out_rows {

using Out = BOARD_ACQUISITION_SYNC_OUT_PROP;
using Store = SyncOutFamily::Store;
using Show = SyncOutFamily::Show;
namespace category = sync_out_category;

// Marks the getter as the family's shared getParts; every row uses it, also those with their own
// setter.
constexpr prop::Direction kParts {.parts = true};

// A setting of the connector's mode: stored as its pattern, shown as its field; a name or a
// number.
constexpr SyncOutRow setting(const char* name, const char* node, SyncFieldMember<Out> member, Store store,
                             int32_t number, uint32_t words = 0, const char* setTrace = nullptr)
{
    // Named settings hold a code and are shown as a word, the other stores as a number. The
    // category travels as a signed number and is cast back to uint32_t where it is used; it stays
    // 0 for number rows, whose patterns look up no names. Without setTrace the setter runs
    // untraced.
    return {.name = name,
            .node = node,
            .member = member,
            .kind = store == Store::Named ? prop::Kind::Word : prop::Kind::Number,
            .words = static_cast<int32_t>(words),
            .store = store,
            .show = Show::Field,
            .selector = number,
            .set = {.parts = true, .trace = setTrace},
            .get = kParts};
}

// A row whose setter is its own: the others' store steps cannot say what it does.
constexpr SyncOutRow ownSetter(const char* name, SyncFieldMember<Out> member, prop::Kind kind, uint32_t words,
                               Show show, int32_t number, PropSetter4 setter, bool prefix = false)
{
    // Store and node stay at their defaults, since only the pattern path in setPtpSetting reads
    // them. With a handler in place of parts, the row's setter is called instead of setParts, so
    // it must do its own connector lookup, tracing and checks. A prefix row must also check the
    // full name itself.
    return {.name = name,
            .prefix = prefix,
            .member = member,
            .kind = kind,
            .words = static_cast<int32_t>(words),
            .show = show,
            .selector = number,
            .set = {.handler = setter},
            .get = kParts};
}

// The selectors run from 12 to 34, each used once, and are not positions: AnnounceReceiptTimeout
// has 25 but stands after 31. They choose the result codes, so keep them when rows are moved. The
// store must fit the member's type, as with FixedOffset, an optional QuantizedValue stored as
// Quantized. With fewer rows than kSyncOutItems the array would still compile and end in empty
// rows, so the count has to change together with the list.
constexpr std::array<SyncOutRow, kSyncOutItems> kRows {{
    ownSetter(syncitem::mode, &Out::mode, prop::Kind::Word, category::Mode, Show::Field, 12,
              &SetTimingSyncOutMode_Str),
    // Its getter also serves "Frequency[asRational()]".
    ownSetter(syncprop::Frequency, {}, prop::Kind::Quantity, 0, Show::Frequency, 13, &SetTimingSyncOutFrequency_Str,
              true),
    ownSetter(syncprop::ContinuousOutput, &Out::ContinuousOutput, prop::Kind::Word, category::ContinuousOutput,
              Show::Field, 14, &SetContinuousOutput_Str),
    setting(syncprop::Protocol, syncprop::Protocol, &Out::Protocol, Store::Named, 15, category::Protocol,
            "SetProtocol_Str"),
    setting(syncprop::DelayMechanism, syncprop::DelayMechanism, &Out::DelayMechanism, Store::Named, 16,
            category::DelayMechanism, "SetDelayMechanism_Str"),
    setting(syncitem::profile, syncprop::Profile, &Out::Profile, Store::Named, 17, category::Profile),
    setting(syncitem::ipmode, syncprop::IPMode, &Out::IPMode, Store::Named, 18, category::IPMode),
    setting(syncitem::majorsdoid, syncprop::majorSdoId, &Out::majorSdoId, Store::Float, 19),
    setting(syncitem::minorsdoid, syncprop::minorSdoId, &Out::minorSdoId, Store::Float, 20),
    setting(syncitem::domainnumber, syncprop::DomainNumber, &Out::DomainNumber, Store::Float, 21),
    setting(syncitem::priority1, syncprop::Priority1, &Out::Priority1, Store::Float, 22),
    setting(syncitem::priority2, syncprop::Priority2, &Out::Priority2, Store::Float, 23),
    setting(syncitem::fixedoffset, syncprop::FixedOffset, &Out::FixedOffset, Store::Quantized, 24),
    setting(syncitem::timescale, syncprop::TimeScale, &Out::TimeScale, Store::Named, 26, category::TimeScale),
    setting(syncitem::utcoffsetvalid, syncprop::UTCOffsetValid, &Out::UTCOffsetValid, Store::Named, 27,
            category::UTCOffsetValid),
    setting(syncitem::utcoffset, syncprop::UTCOffset, &Out::UTCOffset, Store::Quantized, 28),
    setting(syncitem::announceinterval, syncprop::AnnounceInterval, &Out::AnnounceInterval, Store::Named, 29,
            category::AnnounceInterval),
    setting(syncitem::syncinterval, syncprop::SyncInterval, &Out::SyncInterval, Store::Named, 30,
            category::SyncInterval),
    setting(syncitem::delayrequestinterval, syncprop::DelayRequestInterval, &Out::DelayRequestInterval, Store::Named,
            31, category::DelayRequestInterval),
    setting(syncitem::announcereceipttimeout, syncprop::AnnounceReceiptTimeout, &Out::AnnounceReceiptTimeout,
            Store::Timeout, 25),
    setting(syncitem::twostepenable, syncprop::TwoStepEnable, &Out::TwoStepEnable, Store::Named, 32,
            category::TwoStepEnable),
    setting(syncitem::followupinfo, syncprop::FollowUpInfo, &Out::FollowUpInfo, Store::Named, 33,
            category::FollowUpInfo),
    setting(syncitem::ptpdestinationmac, syncprop::PTPDestinationMac, &Out::PTPDestinationMac, Store::Named, 34,
            category::PTPDestinationMac),
}};

} // namespace sync_out_rows
