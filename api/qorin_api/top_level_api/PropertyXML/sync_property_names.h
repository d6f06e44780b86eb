#pragma once

// Names of the sync settings: the settings of a sync-in mode and of a sync-out connector's
// mode as the property documents and the records spell them (syncprop), and the items of the
// sync-in and sync-out handler tables, which spell most of them in lower case (syncitem; the
// lookup ignores case), the coefficients and the control value as the timing settings do. The
// property XML readers, the sync setters and getters and the sync-out backends take them from
// here, so that each is spelled once.

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"

namespace syncprop {

inline constexpr const auto& Mode = channelprop::mode;
// A sync-out connector's output frequency, named as the analog inputs' property.
inline constexpr const auto& Frequency = channelpropai::aifrequency;
inline constexpr char CorrectionLimit[] = "CorrectionLimit";
inline constexpr char Protocol[] = "Protocol";
inline constexpr char DelayMechanism[] = "DelayMechanism";
inline constexpr char IPMode[] = "IPMode";
inline constexpr char IRIGFormat[] = "IRIGFormat";
inline constexpr char InvertedInput[] = "InvertedInput";
inline constexpr char CableLengthCompensation[] = "CableLengthCompensation";
inline constexpr const auto& PropCoeff = acqprop::PropCoeff; // the timing settings' too
inline constexpr const auto& IntCoeff = acqprop::IntCoeff; // the timing settings' too
inline constexpr const auto& ControlValue = acqprop::ControlValue; // the timing settings' too
inline constexpr char majorSdoId[] = "majorSdoId";
inline constexpr char minorSdoId[] = "minorSdoId";
inline constexpr char DomainNumber[] = "DomainNumber";
inline constexpr char Priority1[] = "Priority1";
inline constexpr char Priority2[] = "Priority2";
inline constexpr char FixedOffset[] = "FixedOffset";
inline constexpr char TimeScale[] = "TimeScale";
inline constexpr char UTCOffsetValid[] = "UTCOffsetValid";
inline constexpr char UTCOffset[] = "UTCOffset";
inline constexpr char AnnounceInterval[] = "AnnounceInterval";
inline constexpr char SyncInterval[] = "SyncInterval";
inline constexpr char DelayRequestInterval[] = "DelayRequestInterval";
inline constexpr char AnnounceReceiptTimeout[] = "AnnounceReceiptTimeout";
inline constexpr char TwoStepEnable[] = "TwoStepEnable";
inline constexpr char Profile[] = "Profile";
inline constexpr char FollowUpInfo[] = "FollowUpInfo";
inline constexpr char PTPDestinationMac[] = "PTPDestinationMac";
inline constexpr const auto& ContinuousOutput = acqprop::ContinuousOutput; // the timing settings' too

} // namespace syncprop

namespace syncitem {

inline constexpr const auto& mode = channelprop::modeItem;
inline constexpr char correctionlimit[] = "correctionlimit";
inline constexpr char protocol[] = "protocol";
inline constexpr char delaymechanism[] = "delaymechanism";
inline constexpr char ipmode[] = "ipmode";
inline constexpr char irigformat[] = "irigformat";
inline constexpr char invertedinput[] = "invertedinput";
inline constexpr char cablelengthcompensation[] = "cablelengthcompensation";
inline constexpr char majorsdoid[] = "majorsdoid";
inline constexpr char minorsdoid[] = "minorsdoid";
inline constexpr char domainnumber[] = "domainnumber";
inline constexpr char priority1[] = "priority1";
inline constexpr char priority2[] = "priority2";
inline constexpr char fixedoffset[] = "fixedoffset";
inline constexpr char timescale[] = "timescale";
inline constexpr char utcoffsetvalid[] = "utcoffsetvalid";
inline constexpr char utcoffset[] = "utcoffset";
inline constexpr char announceinterval[] = "announceinterval";
inline constexpr char syncinterval[] = "syncinterval";
inline constexpr char delayrequestinterval[] = "delayrequestinterval";
inline constexpr char announcereceipttimeout[] = "announcereceipttimeout";
inline constexpr char twostepenable[] = "twostepenable";
inline constexpr char profile[] = "profile";
inline constexpr char followupinfo[] = "followupinfo";
inline constexpr char ptpdestinationmac[] = "ptpdestinationmac";

} // namespace syncitem
