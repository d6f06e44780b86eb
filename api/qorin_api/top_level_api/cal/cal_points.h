#pragma once

// The single calibration points of a channel: what the calibration method lists (range and
// sample-rate values, gain polynomial coefficients) and what the board's factory, connector
// and self-calibration entries hold for them. Results are API result codes: 0, 100010
// ERR_INTERNAL_ERROR, 100007 ERR_PARAM_INVALID, 121212 ERROR_AI_RANGE_NOT_VALID.
// "Singleton not instantiated" without the board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <pugixml.hpp>

#include <cstdint>
#include <iosfwd>

namespace cal {

// One calibration point. Offsets in millivolts (EEPROM volts times 1000) for range and
// sample-rate points, as stored for connector points.
struct CalPointInfo {
    bool bValid = false; // the point's own calibration entry was found and read
    float fVal = 0.0F;   // range amplitude (V) or sample rate (Hz) of the calibration method
    int32_t nID = 0;     // n of its element IDn
    double fGain = 1.0;
    double fOffset = 0.0;
    double fOffsetAC = 0.0;
};
// "bValid=1 fVal=10 nID=2 fGain=1.001 fOffset=0.5 fOffsetAC=0"
std::ostream& operator<<(std::ostream& out, const CalPointInfo& point);

// The gain polynomial P(t) = 1 + c0 t + c1 t^2 + c2 t^3 of a sample-rate entry.
struct PolCoefficients {
    double c0 = 0.0;
    double c1 = 0.0;
    double c2 = 0.0;
};

// "Gain/CoeffSR_ID<SRID>" of the calibration method with its ID0, ID1, ID2.
int GetPolCoefficients(int board, int channel, int SRID, PolCoefficients* out);
// "Range/ID<RID>" of the calibration method, then the channel's own Gain, Offset and OffsetAC
// below the Range of its BaseCal ADC node; without its own entry the point is not valid (0).
int GetCalPointInfoRange(int board, int channel, int RID, CalPointInfo* out);
// "SampleRate/ID<SRID>" of the calibration method, then the channel's own Gain and Offset at
// "ADC/SampleRate/ID<SRID>" of its BaseCal AI node.
int GetCalPointInfoSR(int board, int channel, int SRID, CalPointInfo* out);
// The connector entry ("ConCal/AI<channel>/Range") whose attributes match most of the
// channel's current properties; without one the point is not valid (0).
int GetCalPointInfoConnector(int board, int channel, CalPointInfo* out);
// "ConCal/AI<channel>" of the connector EEPROM document; empty without one.
pugi::xml_node GetConCalNode(int board, int channel);
// The connector offset as the channel's mode reads it, into *out (0 first).
int ModeOffsetToVoltage(const tagBOARD_AI_CHANNEL_PROP& record, double* out, double offset);
// {default range, default sample rate} of the calibration method.
int GetDefaultCalPoints(int board, int channel, _sValNode out[2]);
// {lower, upper} sample-rate entries around the board's ADC rate.
int GetSampleRateBracket(int board, int channel, _sValNode out[2]);
// Whether the board's AI updater takes the channel as AC coupled; false without one.
bool IsACCoupled(int board, int channel);

} // namespace cal
