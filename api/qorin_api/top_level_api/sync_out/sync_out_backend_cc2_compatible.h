#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/sync_out/sync_out_support.h"

#include <string>

namespace sync_out {

// Generates a connector's sync-out frequency with frequency output 1 of the board: the
// fractional divider of the frequency property's numerator, and the continuous-output choice.
class SyncOutBackendCC2Compatible : public IfSyncOutBackend {
public:
    using IfSyncOutBackend::IfSyncOutBackend;

    RationalScalar calculateActualFrequency(const Prop::Property* frequencyProperty,
                                            const RationalScalar& wanted) override;
    int updateImplicitSettings(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                               std::string connector) override;
    int setupFrequency(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode, std::string connector,
                       const RationalScalar& frequency, const Prop::Property* frequencyProperty) override;
    int setupContinuousOut(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode, std::string connector) override;

private:
    int programFrequency(const RationalScalar& frequency, const Prop::Property* frequencyProperty);
};

// Sets "Divider", "ClkInterval", "ClkDenom" and "ClkNum" of the board's "FreqOut1", all four even
// when one fails; the results folded (the last error, else the first warning).
int updateFreqOutdividers(int board, const DividerParameters& parameters);

// A board without programmable sync-out generation: mode changes do nothing, frequencies and
// continuous output are refused.
class SyncOutBackendTIRVOCompatible : public IfSyncOutBackend {
public:
    using IfSyncOutBackend::IfSyncOutBackend;

    // Whatever is wanted: 1 (a plain number).
    RationalScalar calculateActualFrequency(const Prop::Property* frequencyProperty,
                                            const RationalScalar& wanted) override;
    int updateImplicitSettings(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                               std::string connector) override;
    // ERR_FUNCTION_NOT_IMPLEMENTED.
    int setupFrequency(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode, std::string connector,
                       const RationalScalar& frequency, const Prop::Property* frequencyProperty) override;
    // ERR_FUNCTION_NOT_IMPLEMENTED.
    int setupContinuousOut(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode, std::string connector) override;
};

} // namespace sync_out
