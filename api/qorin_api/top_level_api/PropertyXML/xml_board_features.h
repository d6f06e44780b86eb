#pragma once

// The "BoardFeatures" section of a board property document: the channel counts of the board,
// written into its device record and information block (nothing goes into the tree, which
// only tells the board number). None of these functions writes trace lines.
//
// - "AI", "CNT", "BoardCNT", "CAN" with a child "Channels": the count of that type is set.
// - "Discret" or "Discrete" with "DIO" and "DO": their counts add up to the discrete I/O total
//   (zeroed when the section starts, so reading the document again gives the same total).

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

int ProcessBoardFeatures(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessBoardFeaturesAI(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessBoardFeaturesCNT(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessBoardFeaturesBoardCNT(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessBoardFeaturesCAN(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessBoardFeaturesDiscrete(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);

// Leaves. -1 for a null board; ERR_INVALID_VALUE (0x0303, logged, nothing stored) for a count
// that is not a whole int32. nPassThroughParameter: the channel type (PropChannelType); the
// discrete type stores nothing. The information block's errors (no board manager, no board
// of that number) are thrown.
int ProcessBoardFeaturesChannels(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter);
int ProcessBoardFeaturesDIO(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
