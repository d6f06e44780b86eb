/*
 * Turns sync-out settings into texts on the board's FreqOut1 target. Both frequency paths, the
 * implicit update after a mode change and the explicit setup, meet in programFrequency, which
 * derives the divider parameters and hands them to updateFreqOutdividers. The second backend
 * writes nothing and answers with fixed values.
 */
#include "qorin_api/top_level_api/sync_out/sync_out_backend_cc2_compatible.h"

#include "qorin_api/top_level_api/PropertyXML/acq_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"
#include "qorin_api/units/result_merge.h"

#include <fmt/format.h>

namespace sync_out {
namespace {

// The output number is fixed and the connector plays no part in it, so connectors of one board
// share this target and the last frequency written holds for them all.
std::string freqOut1Target(int board)
{
    return fmt::format("BoardID{}/FreqOut{}", board, 1);
}

} // namespace

// Reports the wanted frequency unchanged; rounding by the divider is not reflected here.
RationalScalar SyncOutBackendCC2Compatible::calculateActualFrequency(const Prop::Property*,
                                                                     const RationalScalar& wanted)
{
    QORIN_TRACE_SCOPE(3, "");
    return wanted;
}

int SyncOutBackendCC2Compatible::updateImplicitSettings(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                                                        std::string connector)
{
    QORIN_TRACE_SCOPE(3, " int syncInMode = {}, std::string connector = '{}',", syncInMode, connector);
    // Without a stored frequency there is nothing to program, which counts as success and leaves
    // the dividers as they were.
    if (!settings.Frequency)
        return ERR_NONE;
    return programFrequency(*settings.Frequency,
                            findFrequencyProperty(getBoardNo(), syncInMode, connector, settings.mode));
}

int SyncOutBackendCC2Compatible::setupFrequency(BOARD_ACQUISITION_SYNC_OUT_PROP&, int syncInMode, std::string connector,
                                                const RationalScalar& frequency,
                                                const Prop::Property* frequencyProperty)
{
    QORIN_TRACE_SCOPE(3, " int syncInMode = {}, std::string connector = '{}',", syncInMode, connector);
    return programFrequency(frequency, frequencyProperty);
}

int SyncOutBackendCC2Compatible::setupContinuousOut(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                                                    std::string connector)
{
    QORIN_TRACE_SCOPE(3, " int syncInMode = {}, std::string connector = '{}',", syncInMode, connector);
    // Any non-zero value counts as on. The dividers are not touched.
    return setTargetText(freqOut1Target(getBoardNo()), acqprop::ContinuousOutput,
                         settings.ContinuousOutput != 0 ? "True" : "False");
}

int SyncOutBackendCC2Compatible::programFrequency(const RationalScalar& frequency,
                                                  const Prop::Property* frequencyProperty)
{
    const std::optional<RationalScalar> numerator = readNumerator(frequencyProperty, frequency);
    // Stays empty when the numerator could not be read or wholeNumerator gives no value; both
    // cases end in the same error below.
    const std::optional<uint32_t> n = numerator ? wholeNumerator(*numerator) : std::nullopt;
    const Rational& value = frequency.value();
    // Both parts are converted before dividing, so 3/2 gives 1.5 and not 1. The negated comparison
    // below also refuses NaN, which f < 1 would let through.
    const float f = static_cast<float>(value.numerator()) / static_cast<float>(value.denominator());
    // No divider below 1 Hz: c would be 0.
    if (!n || !(f >= 1.0F)) {
        logResult(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return updateFreqOutdividers(getBoardNo(), calculateDividerParameters(*n, f));
}

int updateFreqOutdividers(int board, const DividerParameters& parameters)
{
    QORIN_TRACE_SCOPE(3, " int board = {},", board);
    const std::string target = freqOut1Target(board);
    int result = setTargetText(target, acqprop::Divider, std::to_string(parameters.divider));
    // Each write is an argument of combineResult and so runs whatever the earlier result was.
    result = combineResult(result, setTargetText(target, acqprop::ClkInterval, std::to_string(parameters.clkInterval)));
    result = combineResult(result, setTargetText(target, acqprop::ClkDenom, std::to_string(parameters.clkDenom)));
    return combineResult(result, setTargetText(target, acqprop::ClkNum, std::to_string(parameters.clkNum)));
}

RationalScalar SyncOutBackendTIRVOCompatible::calculateActualFrequency(const Prop::Property*, const RationalScalar&)
{
    return RationalScalar::parse("1");
}

// Succeeds even when the settings hold a frequency, so a mode change does not fail on such a
// board.
int SyncOutBackendTIRVOCompatible::updateImplicitSettings(BOARD_ACQUISITION_SYNC_OUT_PROP&, int, std::string)
{
    return ERR_NONE;
}

int SyncOutBackendTIRVOCompatible::setupFrequency(BOARD_ACQUISITION_SYNC_OUT_PROP&, int, std::string,
                                                  const RationalScalar&, const Prop::Property*)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

// The setting is not looked at, so switching continuous output off is refused as well.
int SyncOutBackendTIRVOCompatible::setupContinuousOut(BOARD_ACQUISITION_SYNC_OUT_PROP&, int, std::string)
{
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

} // namespace sync_out
