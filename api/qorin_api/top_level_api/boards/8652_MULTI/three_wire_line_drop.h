#pragma once

// The voltage an excitation current drops across the leads of a three-wire sensor on the 8652
// multi-input boards, from the lead resistances the board's documents store: the factory's in
// the base EEPROM document ("CalMethod/ThreeWireLineRes" lists the currents in mA,
// "BaseCal/AI<n>/ThreeWireLineRes" the resistances in Ohm under the same "ID" names), the
// self-calibration's in "SelfCal/AI<n>/ThreeWireLineRes" (each entry with its "Excitation" and
// "ExcitationUnit"). Each source becomes a table from current (mA) to drop (mV) read at the
// channel's current; missing documents, nodes or malformed entries only drop out.

#include "qorin_api/units/scalar.h"

#include <pugixml.hpp>

#include <map>

namespace multi8652 {

// Current in mA to voltage drop in mV; the first entry of a current holds.
using LineDropTable = std::map<double, double>;

// The base EEPROM's points of the channel; empty when either node is missing.
LineDropTable buildLineResBaseCalTable(int channel, pugi::xml_node root);
// The self-calibration's points of the channel that carry a current excitation.
LineDropTable buildLineResSelfCalTable(int channel, pugi::xml_node root);

// Each source's drop (mV) at the excitation, extrapolated beyond the table's ends; {0, mV} for
// an excitation that is no current or a table of fewer than two points.
Scalar GetLineResBaseCalValue(int channel_no, const Scalar& excitation, pugi::xml_node root);
Scalar GetLineResSelfCalValue(int channel_no, const Scalar& excitation, pugi::xml_node root);

// The channel's drop in mV: the sum of both sources' at its stored excitation, 0 for an
// excitation that is unused or no current. "Singleton not instantiated" without the board
// manager.
float getThreeWireLineVoltageDrop(int board, int channel);

} // namespace multi8652
