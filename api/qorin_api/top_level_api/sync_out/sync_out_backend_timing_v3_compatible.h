#pragma once

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <string>

namespace sync_out {

// Sync outputs fed by one of the board's internal signals ("IntSig0", "IntSig1"), named per
// sync-in mode, connector and sync-out mode by "UsedIntSig" of the mode's default settings in
// the board's property document. A connector without a valid "UsedIntSig" is refused
// (ERR_INTERNAL_ERROR) and never becomes the start condition.
class SyncOutBackendTimingV3Compatible : public IfSyncOutBackend {
public:
    using IfSyncOutBackend::IfSyncOutBackend;

    // The numerator divided by the rounded step count, exactly; the wanted value when the
    // property has no "Numerator". boost::bad_rational when the steps round to 0.
    RationalScalar calculateActualFrequency(const Prop::Property* frequencyProperty,
                                            const RationalScalar& wanted) override;
    int updateImplicitSettings(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode,
                               std::string connector) override;
    int setupFrequency(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode, std::string connector,
                       const RationalScalar& frequency, const Prop::Property* frequencyProperty) override;
    int setupContinuousOut(BOARD_ACQUISITION_SYNC_OUT_PROP& settings, int syncInMode, std::string connector) override;

    // The internal signal of that combination; -1 when the document names none or no number.
    static int getUsedIntSig(int board, int syncInMode, int syncOutMode, std::string connector);
    // "Divider" (steps - 1) and "DivHigh" (half of it, rounded) of "BoardID<board>/IntSig<k>".
    static int setIntSigDivider(int board, int intSig, const RationalScalar& frequency,
                                const Prop::Property* frequencyProperty);
    static int setStartSync(int board, int intSig, bool startSync);
    // "IntSig<k>" of the first of "AUX", "RJ45", "BNC" that outputs continuously while the
    // AcqStart and AcqSync routes are both held "Low"; "False" otherwise.
    static std::string determineStartCondition(int board);
    static int updateStartCondition(int board);
};

} // namespace sync_out
