#pragma once

// The analog-input updater of the 51XX L1B boards: the 51XX updater with a calibrated
// excitation voltage per channel (DAC7678 #2 output n and the enable bit n of PCA9554 #1) and
// an internal current shunt per channel (bit n of PCA9554 #3), all on I2C channel word
// 0x8000000; the expanders change read-modify-write. The enable is on only for a non-zero
// voltage whose DAC code was computed and written.

#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx.h"
#include "qorin_api/top_level_api/update_a_ref/cal_pwm_points.h"
#include "qorin_api/top_level_api/update_ai/excitation_calculator.h"
#include "qorin_api/units/scalar.h"

namespace paramupdateai {

class ChannelUpdateAI_51xx_xxx_l1b : public ChannelUpdateAI_51xx_xxx {
public:
    using ChannelUpdateAI_51xx_xxx::ChannelUpdateAI_51xx_xxx;

    // A current channel gets the shunt's calibrated gain, every other mode 1.0.
    int updateSpecialGain(int channel) override;

    // The DAC code of the voltage from the channel's calibration points (clamped to 12 bits):
    // ERR_INTERNAL_ERROR without a table or with fewer than two points.
    int GetExcitationDACValues_Volt(int channelno, Scalar excvu, ExcVals* dacout);
    // The points of the first "CalMethod/AI_ExcVoltage" (Unit "V", Min < v <= Max when both
    // are numbers, a Tag) and "BaseCal/AI<n>/ExcVoltage" of that Tag; ERR_INTERNAL_ERROR when
    // there is none. A node whose Min or Max is not a number is passed over.
    int GetExcitationCalData(int channel, Scalar excitation, CalPointMap& points, int* tag);

protected:
    int foldIIRResult(int result, int iir) override;
    int updateExcitation(int channel, uint32_t& image) override;
    int updateShunt(int channel) override;

private:
    // The excitation-voltage enable bit of the channel; a failed read writes nothing.
    int setVoltageEnable(int channel, bool on);
};

} // namespace paramupdateai
