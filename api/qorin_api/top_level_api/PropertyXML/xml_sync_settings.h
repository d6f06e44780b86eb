#pragma once

// The "SyncSettings" element of a board's "AcqProp": per sync-in mode the sync-in settings a
// board offers and, under "SyncOut", per connector and sync-out mode the connector settings,
// read into the property tree as
//   group "AcqProp" / "SyncSettings" / "SyncIn" / <sync-in mode> / <setting>
//   ... / <sync-in mode> / "SyncOut" / <connector> / <sync-out mode> / <setting>
// with each level created when missing. A setting element with a non-empty "Type" is keyed
// "<name> Type='<type>'", so one mode may hold variants of a setting. Values are read with the
// sync name tables as lookup. "DefaultSettings" lists stay in the document, where the mode
// switches read them.
//
// Results: 0; -1 without a board tree or for a "SyncSettings", "SyncIn", sync-in mode,
// setting, "SyncOut", connector or sync-out mode defined a second time (the first stays; a
// repeated sync-out setting adds to the first); 100010 for a setting name without a reader.
// Handler sets are built once, safe across the threads that read boards in parallel.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

#include <string>

// "SyncSettings" of "AcqProp", then its "SyncIn" and the "Mode" elements in it.
int ProcessAcqPropSyncSettings(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqSyncSettingsSyncIn(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
int ProcessAcqSyncSettingsMode(pugi::xml_node pNode, Prop::Board* pBd, int nPassThroughParameter = 0);
// A sync-in setting; the mode comes from the parent's "Mode" attribute.
int ProcessAcqSyncSettings_(pugi::xml_node pNode, Prop::Board* pBd, const char* sName);

// "SyncOut" of a sync-in mode and the levels below it; sName is the sync-in mode's name.
int ProcessAcqSyncOut(pugi::xml_node pNode, Prop::Board* pBd, const char* sName);
int ProcessAcqSyncOutConnector(pugi::xml_node pNode, Prop::Board* pBd, const char* sName);
int ProcessAcqSyncOutMode(pugi::xml_node pNode, Prop::Board* pBd, const char* sName);
int ProcessAcqSyncOutProperty(pugi::xml_node pNode, Prop::Board* pBd, const char* sName);

namespace sync_xml {

// "AcqProp" / "SyncSettings" / "SyncIn" of the board, each level created when missing.
Prop::Property& syncInProperty(Prop::Board& board);
// The element's name, or "<name> Type='<type>'" for a non-empty "Type" attribute.
std::string settingKey(pugi::xml_node pNode);

} // namespace sync_xml
