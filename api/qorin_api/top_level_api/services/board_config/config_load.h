#pragma once

// Loading a board configuration document (the board's configuration slot) onto the board through
// the text interface, as a client would: mode first, then the acquisition group, then the rest;
// then up to five sweeps over the settings whose read-back differs. A load costs at most a small
// multiple of loading the board's own configuration, because the slot holds either a
// configuration the board built itself (its default, its read-back) or a client's document that
// was admitted only when its settings, nodes and texts cost at most kConfigLoadMultiple times
// loading the board's own configuration by the same measure (config_load_cost.h); each element and
// setting applied leaves at most one element in the result document, which stays as bounded.

#include "qorin_api/top_level_api/services/board_config/config_document.h"

#include <string>

// 0 when every setting was accepted in the end; else the fold (combineResult) of each setting's
// final code in the order those codes came: a warning until an error comes, then the refusal
// the load met last. The settings taken stay applied beside those refused. 0 with nothing in the
// slot; ERR_BOARD_NOT_FOUND above 128; ERR_INTERNAL_ERROR for a document without its sections.
// The load results go to the board's configuration result slot.
int BoardLoadParameters(int nBoardNo);
// A client's document: stored into the slot and loaded as above only when configLoadRefusal
// admits it. Refused (ERR_INTERNAL_ERROR: it costs more than a load may, sets an item of the
// board's work, or nests deeper than a load follows), nothing is applied, the configuration slot
// stays as it was and the result slot receives a load result whose root's attribute "Refused"
// says why, with empty sections.
int BoardLoadParameters(int nBoardNo, ConfigDocumentPtr document);

// "Auto" of a "StartCondition" (both any case) is applied as "False"; other values unchanged.
std::string MapConfigValue(const std::string& name, const std::string& value);
