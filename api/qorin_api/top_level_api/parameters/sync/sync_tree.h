#pragma once

// Where the sync settings stand in a board's property tree: group "AcqProp" / "SyncSettings" /
// "SyncIn" / <sync-in mode> / <setting>, and below a sync-in mode "SyncOut" / <connector> /
// <sync-out mode> / <setting>. Keys are compared byte-wise.

#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <string>

// "AcqProp" / "SyncSettings" / "SyncIn" of the board's tree; null when a level is missing or
// anything fails on the way (no board manager included). Never throws.
Prop::Property* findAcqPropNode(int nBoardNo);

// The child properties of the sync-in mode's node below "SyncIn" (the mode named by the
// sync-in name table); the one shared empty map when the board has no "SyncIn". A mode that
// "SyncIn" does not hold raises std::out_of_range.
const PropertyMap& acqPropertyAttributes(int nBoardNo, uint32_t mode);
// The child called name of that node; null without "SyncIn" or without such a child. The same
// std::out_of_range for a mode that "SyncIn" does not hold.
Prop::Property* acqPropertyAttribute(int nBoardNo, uint32_t mode, const char* name);

// Child properties by key, one level per name; null as soon as a level is missing.
const Prop::Property* findChildProperty(const Prop::Property* start, const std::string& a);
const Prop::Property* findChildProperty2(const Prop::Property* start, const std::string& a, const std::string& b);
const Prop::Property* findChildProperty3(const Prop::Property* start, const std::string& a, const std::string& b,
                                         const std::string& c);

// Below the properties of a sync-in mode: "SyncOut" / connector, then the sync-out mode's node,
// then one of its settings.
const Prop::Property* findSyncOutConnectorNode(const PropertyMap& syncInMode, const std::string& connector);
const Prop::Property* findSyncOutModeNode(const PropertyMap& syncInMode, const std::string& connector,
                                          const std::string& mode);
const Prop::Property* findSyncOutModeProperty(const PropertyMap& syncInMode, const std::string& connector,
                                              const std::string& mode, const std::string& name);
