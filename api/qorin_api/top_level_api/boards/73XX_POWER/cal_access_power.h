#pragma once

// The calibration access of the 73XX power boards. A channel whose sensor module identifies
// itself with TEDS template 55 or 56 is calibrated from the template's two-point line, one
// with template 57 from its range tables (power_range_cal); any other channel from the board's
// own calibration data. The calibration method follows the channel's ADC tag; channels in ADC
// mode 1 have a fixed hardware range. Stateless; "Singleton not instantiated" without the
// board manager.

#include "qorin_api/top_level_api/cal/cal_access_base.h"

#include <pugixml.hpp>

#include <optional>
#include <string_view>

namespace cal {

class CalAccess_73xxPower : public CalAccessBase {
public:
    // ERR_INTERNAL_ERROR for a board outside 0..128 or a channel outside the board's AI
    // channels; ERROR_TEDS_DATA_INVALID, nothing written, for a template 55 or 56 without all
    // four numbers.
    int writeCalData(int nBoardNo, int nChannelNo) override;
    // {0, 10.0} for every kind in ADC mode 1.
    int getHWRange(int board, int channel, int kind, _sValNode& out) override;
    // The "CalMethod/AI_ADC" whose tag is the channel's "BaseCal/AI<n>/ADC" tag.
    pugi::xml_node getCalMethodNode(int channel, pugi::xml_node root) override;
    // False only for a template-57 module of amplifier type 13.
    bool isCurrentViaShunt(int board, int channel) override;

    // The two-point calibration of a template 55 or 56.
    int writeCalDataSubGeneric(int board, int channel, pugi::xml_node templ);
};

// x in single precision; beyond the float range the infinity of its sign.
float singlePrecision(double x);

// The channel's node of that TEDS template in the board's AI TEDS document; empty when none.
pugi::xml_node powerTedsTemplate(int board, int channel, int number);
// The number of the template's "Property" element of that name, when its whole text is one.
std::optional<double> tedsPropertyNumber(pugi::xml_node templ, std::string_view name);

} // namespace cal
