#pragma once

// The linearisation tables of thermocouple and RTD channels: table nodes below
// "Variable/LinearizationTables" of a board's property document ("PhyValUnit", "ValUnit",
// RTD tables "Res0"; "Entry" children with "PhyVal" and "Val", ascending), loaded into a
// lintable_t, rescaled, cut and resampled, and the look-ups between temperatures and
// resistances. Results: 0, ERR_PARAM_INVALID, ERR_TARGET_UNKNOWN, ERR_INTERNAL_ERROR.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/low_level_api/board/board_extras.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

// The table path of a table code (1 "none" names the PTX table too); ERR_TARGET_UNKNOWN and an
// empty path for a code without a table.
int GetLinTableXPath(int32_t code, std::string& path);
// The number of table codes with a path.
size_t linTableCodeCount();

// The channel's table from board boardno's property document: the node's attributes added to
// the table's, its "Entry" points replacing the table's points. On an unreadable entry the
// points before it stay. "Singleton not instantiated" without the board manager.
int FillLinTableFromXML(const tagBOARD_AI_CHANNEL_PROP& AiChnProp, int boardno, lintable_t& lintable);
// "PhyVal" and "Val" of an entry.
int ReadLinTableEntry(pugi::xml_node node, double* phys, double* val);
void CollectNodeAttributes(pugi::xml_node node, std::map<std::string, std::string>& attributes);
// The text as a decimal number; boost::bad_lexical_cast for a text that is no number.
double textToDouble(const std::string& text);

// The electrical values moved linearly from the table's own smallest..largest onto
// range.first..range.second.
int LinTableRescale(lintable_t& table, std::pair<Scalar, Scalar> range);
// The part of source between the physical values range.first and range.second, with
// interpolated end points; out takes source's attributes.
int LinTableCutRange(lintable_t& out, const lintable_t& source, std::pair<Scalar, Scalar> range);
// N + 1 points equally spaced in the electrical value from the smallest to the largest,
// appended to out.
int LinTableResample(lintable_t& out, const lintable_t& source, unsigned N);

// The table's electrical values at RangeMin + InputOffset (rLow) and RangeMax + InputOffset
// (rHigh), and the table's "Res0". An output no entry decides keeps its value.
int LinTableResistancesForRange(pugi::xml_node root, const tagBOARD_AI_CHANNEL_PROP& record, double& rLow,
                                double& rHigh, Scalar& res0);
// The temperatures of the resistances rLow and rHigh measured on a sensor of SensorRes0, less
// InputOffset, to a thousandth. ERR_PARAM_INVALID, outputs unchanged, for a SensorRes0 that is
// not a positive resistance. "Singleton not instantiated" without the board manager.
int LinTableTemperaturesForResistances(const tagBOARD_AI_CHANNEL_PROP& record, int boardno, double& tLow,
                                       double& tHigh, double rHigh, double rLow);

// The record's input offset in its range unit, 0 when it is PARAM_NOT_USED. The record keeps
// the offset in the unprefixed unit of the range's quantity, so that a range set in another
// prefix leaves it as it was.
float effectiveInputOffset(const tagBOARD_AI_CHANNEL_PROP& record);
