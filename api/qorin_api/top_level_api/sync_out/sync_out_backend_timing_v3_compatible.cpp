/*
 * Drives sync-out connectors from the board's internal signals. The property document names the
 * signal for a combination of sync-in mode, connector and sync-out mode; getUsedIntSig looks it
 * up, and the frequency and continuous-output paths then write that signal's divider and
 * start-sync texts. A negative signal number means none was found, and the setters refuse it. The
 * start condition depends on several connectors at once, so it is worked out afresh from stored
 * settings after implicit updates and continuous-output changes.
 */
#include "qorin_api/top_level_api/sync_out/sync_out_backend_timing_v3_compatible.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_connector.h"
#include "qorin_api/top_level_api/parameters/sync/sync_records.h"
#include "qorin_api/top_level_api/sync_out/sync_out_support.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"
#include "qorin_api/units/result_merge.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <string>

namespace sync_out {
namespace {

// Both the AcqSync and the AcqStart route must have this source before a start condition other
// than "False" is possible.
constexpr uint32_t kSourceLow = 240;

std::string intSigTarget(int board, int intSig)
{
    return fmt::format("BoardID{}/IntSig{}", board, intSig);
}

// A decimal integer with an optional sign and nothing else.
int parseIntSig(const char* text)
{
    const char* end = text + std::char_traits<char>::length(text);
    // std::from_chars takes a minus sign but no plus, so a plus is skipped by hand.
    const char* first = *text == '+' ? text + 1 : text;
    int value = -1;
    const auto [next, error] = std::from_chars(first, end, value);
    // The whole text must be used up: "+7" gives 7, while "7a", "7 ", an empty text and a number
    // too large for int give -1.
    return error == std::errc {} && next == end && first != end ? value : -1;
}

int refuseIntSig(const char* step)
{
    QORIN_LOG_ERROR("{}: no internal signal ({})", step, LookupErrorConstantText(ERR_INTERNAL_ERROR));
    return ERR_INTERNAL_ERROR;
}

} // namespace

// Answers -1 whenever a name, the document or the node is missing, or the node's text is no
// integer. Callers test for a negative number, so a negative entry in the document counts as no
// signal too.
int SyncOutBackendTimingV3Compatible::getUsedIntSig(int board, int syncInMode, int syncOutMode, std::string connector)
{
    // Every name in the path comes from a fixed table; a connector outside it selects nothing.
    const std::string name = canonicalConnectorName(connector);
    const std::string syncIn = timeSourceName(static_cast<uint32_t>(syncInMode));
    const std::string syncOut = SyncOutModeName(static_cast<uint32_t>(syncOutMode));
    if (name.empty() || syncIn.empty() || syncOut.empty())
        return -1;
    // The shared pointer keeps the document alive while the node found in it is being read.
    const std::shared_ptr<const pugi::xml_document> doc = boardAccess().getPropertyDocShared(board);
    if (!doc)
        return -1;
    const std::string path = fmt::format("//AcquisitionProperties/AcqProp/SyncSettings/SyncIn/Mode[@Mode='{}']/"
                                         "SyncOut/{}/Mode[@Mode='{}']/DefaultSettings/UsedIntSig",
                                         syncIn, name, syncOut);
    const pugi::xml_node node = doc->select_node(path.c_str()).node();
    return node ? parseIntSig(node.text().get()) : -1;
}

RationalScalar SyncOutBackendTimingV3Compatible::calculateActualFrequency(const Prop::Property* frequencyProperty,
                                                                          const RationalScalar& wanted)
{
    QORIN_TRACE_SCOPE(3, "");
    // Without a numerator no step can be worked out, and the wanted value is answered as it is.
    const std::optional<RationalScalar> numerator = readNumerator(frequencyProperty, wanted);
    if (!numerator)
        return wanted;
    const int64_t steps = quantize(*numerator, wanted).steps;
    // Integer division drops a fraction of the numerator. The result stays an exact ratio in the
    // wanted unit: a numerator of 100 with 3 steps gives 100/3, not a rounded decimal.
    const int64_t n = numerator->value().numerator() / numerator->value().denominator();
    return RationalScalar(Rational(n, steps), wanted.unit());
}

int SyncOutBackendTimingV3Compatible::setIntSigDivider(int board, int intSig, const RationalScalar& frequency,
                                                       const Prop::Property* frequencyProperty)
{
    QORIN_TRACE_SCOPE(3, " int board = {}, int intSig = {},", board, intSig);
    // The numerator is checked before the signal number, so nothing is written when either is
    // missing.
    const std::optional<RationalScalar> numerator = readNumerator(frequencyProperty, frequency);
    if (!numerator) {
        logResult(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    if (intSig < 0)
        return refuseIntSig(acqprop::Divider);
    // The register text is one less than the number of steps, and DivHigh is half of that text
    // with halves rounded away from zero: 10 steps give Divider 9 and DivHigh 5, and 5 steps give
    // 4 and 2.
    const int64_t divider = quantize(*numerator, frequency).steps - 1;
    const long long divHigh = std::llround(static_cast<double>(divider) * 0.5);
    const std::string target = intSigTarget(board, intSig);
    const int result = setTargetText(target, acqprop::Divider, std::to_string(divider));
    // Written even if Divider failed; the two results are merged into one.
    return combineResult(result, setTargetText(target, acqprop::DivHigh, std::to_string(divHigh)));
}

int SyncOutBackendTimingV3Compatible::setStartSync(int board, int intSig, bool startSync)
{
    if (intSig < 0)
        return refuseIntSig(acqprop::StartSync);
    return setTargetText(intSigTarget(board, intSig), acqprop::StartSync, startSync ? "True" : "False");
}

// Yields the text for StartCondition: "IntSig" plus a number, or "False". Modes come from the
// board's stored settings, not from the arguments of the call that led here.
std::string SyncOutBackendTimingV3Compatible::determineStartCondition(int board)
{
    const BOARD_ACQUISITION_SYNC_IN_PROP* syncSettings = GetBoardSyncSettings(board);
    const AcqStoredSettings& acq = QorinBoardMgr::instance()->getBoard(board)->getDeviceRecord()->m_acq;
    if (syncSettings == nullptr || acq.SigRoute[kSigRouteAcqSync].Source != kSourceLow ||
        acq.SigRoute[kSigRouteAcqStart].Source != kSourceLow)
        return "False";
    // The order sets the priority: the first connector with continuous output and a known signal
    // wins. If AUX is continuous but has no signal, the search goes on with RJ45.
    for (const char* connector : {"AUX", "RJ45", "BNC"}) {
        const BOARD_ACQUISITION_SYNC_OUT_PROP* settings = GetSyncOutConnectorByName(board, connector);
        if (settings == nullptr || settings->ContinuousOutput != 1)
            continue;
        const int intSig =
            getUsedIntSig(board, static_cast<int>(syncSettings->mode), static_cast<int>(settings->mode), connector);
        if (intSig >= 0)
            return fmt::format("IntSig{}", intSig);
    }
    return "False";
}

// Writes in either case, so "False" replaces a signal name left from earlier settings.
int SyncOutBackendTimingV3Compatible::updateStartCondition(int board)
{
    return setTargetText(fmt::format("BoardID{}/AcqProp", board), acqprop::StartCondition,
                         determineStartCondition(board));
}

int SyncOutBackendTimingV3Compatible::updateImplicitSettings(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                                                             std::string connector)
{
    QORIN_TRACE_SCOPE(3, " int syncInMode = {}, std::string connector = '{}',", syncInMode, connector);
    if (!settings.Frequency)
        return ERR_NONE;
    const int board = getBoardNo();
    // Looked up once and refused before the first write, so a missing signal leaves divider, start
    // sync and start condition untouched.
    const int intSig = getUsedIntSig(board, syncInMode, static_cast<int>(settings.mode), connector);
    if (intSig < 0)
        return refuseIntSig("updateImplicitSettings");
    const Prop::Property* frequencyProperty = findFrequencyProperty(board, syncInMode, connector, settings.mode);
    int result = setIntSigDivider(board, intSig, *settings.Frequency, frequencyProperty);
    // StartSync is the opposite of continuous output: a ContinuousOutput of 0 writes "True". This
    // and the next step run even if the divider failed, and the merged result reports it.
    result = combineResult(result, setStartSync(board, intSig, settings.ContinuousOutput == 0));
    return combineResult(result, updateStartCondition(board));
}

int SyncOutBackendTimingV3Compatible::setupFrequency(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                                                     std::string connector, const RationalScalar& frequency,
                                                     const Prop::Property* frequencyProperty)
{
    QORIN_TRACE_SCOPE(3, " int syncInMode = {}, std::string connector = '{}',", syncInMode, connector);
    const int board = getBoardNo();
    // A signal number of -1 is passed on as it is, since setIntSigDivider refuses it. Start sync
    // and start condition do not depend on the frequency and are left alone.
    const int result =
        setIntSigDivider(board, getUsedIntSig(board, syncInMode, static_cast<int>(settings.mode), connector), frequency,
                         frequencyProperty);
    // Logged before the conversion below, so the log receives the original code. Positive results
    // become an internal error for the caller; zero and negative ones pass unchanged, unlike in
    // updateImplicitSettings, which hands on the merged result.
    logResult(result);
    return result > 0 ? ERR_INTERNAL_ERROR : result;
}

int SyncOutBackendTimingV3Compatible::setupContinuousOut(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                                                         std::string connector)
{
    QORIN_TRACE_SCOPE(3, " int syncInMode = {}, std::string connector = '{}',", syncInMode, connector);
    const int board = getBoardNo();
    const int intSig = getUsedIntSig(board, syncInMode, static_cast<int>(settings.mode), connector);
    if (intSig < 0)
        return refuseIntSig("setupContinuousOut");
    const int result = setStartSync(board, intSig, settings.ContinuousOutput == 0);
    // The start condition looks at ContinuousOutput of the connectors, so it has to be worked out
    // again after a change here.
    return combineResult(result, updateStartCondition(board));
}

} // namespace sync_out
