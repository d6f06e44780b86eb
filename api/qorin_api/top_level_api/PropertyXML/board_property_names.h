#pragma once

// Names of the properties that belong to a board rather than to one of its channels: the items
// of the board-info, board feature, listing, device EEPROM and virtual targets (boardprop), of
// the firmware targets (firmwareprop) and of the system paths (systemprop). The board descriptor
// rows (services/board_info/board_info_descriptors.cpp), the firmware tables, the target parser
// and every other reader take them from here, so that each is spelled once; spellings stay as
// clients write them. The items the node's server asks too are the public header's.

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"

namespace boardprop {

// The board's identity and location.
inline constexpr const auto& boardname = hxcor_item::BoardName;
inline constexpr char serialnumber[] = "serialnumber";
inline constexpr char boardassembly[] = "boardassembly";
inline constexpr char basemodel[] = "basemodel";
inline constexpr char baseversion[] = "baseversion";
inline constexpr char basefwrevision[] = "basefwrevision";
inline constexpr char conmodel[] = "conmodel";
inline constexpr char conversion[] = "conversion";
inline constexpr char chassisname[] = "chassisname";
inline constexpr const auto& chassisno = hxcor_item::ChassisNo;
inline constexpr char pcibusno[] = "pcibusno";
inline constexpr char devno[] = "devno";
inline constexpr const auto& slotno = hxcor_item::SlotNo;

// The board's documents.
inline constexpr const auto& boardproperties = hxcor_item::BoardProperties;
inline constexpr char boardpropertiesfile[] = "boardpropertiesfile";
inline constexpr char baseeeprom[] = "baseeeprom";
inline constexpr char baseeepromfile[] = "baseeepromfile";
inline constexpr char baseeeprombinfile[] = "baseeeprombinfile";
inline constexpr char baseeepromzipfile[] = "baseeepromzipfile";
inline constexpr char baseeepromBasecal[] = "baseeeprom/basecal";
inline constexpr char baseeepromSelfcal[] = "baseeeprom/selfcal";
inline constexpr char baseeepromselfcal[] = "baseeepromselfcal";
inline constexpr char coneeprom[] = "coneeprom";
inline constexpr char coneepromfile[] = "coneepromfile";
inline constexpr char coneeprombinfile[] = "coneeprombinfile";
inline constexpr char coneepromzipfile[] = "coneepromzipfile";
inline constexpr char config[] = "config";
inline constexpr char configfile[] = "configfile";
inline constexpr char lastconfig[] = "lastconfig";
inline constexpr char lastconfigfile[] = "lastconfigfile";
inline constexpr char defaultconfig[] = "defaultconfig";
inline constexpr char defaultconfigfile[] = "defaultconfigfile";
inline constexpr char configresult[] = "configresult";
inline constexpr char configresultfile[] = "configresultfile";
inline constexpr char key[] = "key";

// Temperatures.
inline constexpr char BaseTemp[] = "BaseTemp";
inline constexpr char ConTemp[] = "ConTemp";
inline constexpr char FpgaTemp[] = "FpgaTemp";
inline constexpr char CPUTemp[] = "CPUTemp";

// Channel groups.
inline constexpr char groupai[] = "groupai";
inline constexpr char grouparef[] = "grouparef";
inline constexpr char groupcnt[] = "groupcnt";
inline constexpr char groupbdcnt[] = "groupbdcnt";
inline constexpr char groupdiscret[] = "groupdiscret";

// The board's UART, checks and scan layouts; the checks and layouts are the analog inputs' too.
inline constexpr char WriteUart[] = "WriteUart";
inline constexpr char ReadUart[] = "ReadUart";
inline constexpr char datatransfercheck[] = "datatransfercheck";
inline constexpr const auto& hardwarecheck = channelpropai::aihardwarecheck;
inline constexpr char i2ccheck[] = "i2ccheck";
inline constexpr char cancheck[] = "cancheck";
inline constexpr const auto& scandescriptor = channelpropai::aiscandescriptor;
inline constexpr const auto& scandescriptor_v2 = channelpropai::aiscandescriptor_v2;
inline constexpr const auto& scandescriptor_v3 = channelpropai::aiscandescriptor_v3;
// The prefixes of a layout's sub-items ("scandescriptor_v2/<n>").
inline constexpr char scandescriptor_v2Prefix[] = "scandescriptor_v2/";
inline constexpr char scandescriptor_v3Prefix[] = "scandescriptor_v3/";
inline constexpr char rebase[] = "rebase";
inline constexpr char ptpmacaddress[] = "ptpmacaddress";
inline constexpr char clockcompensationvalue[] = "clockcompensationvalue";

// How many channels of a kind the board has ("BoardId0/ai").
inline constexpr char channels[] = "channels";

// The listings' items; "default/" is the prefix of a listed default ("default/<name>").
inline constexpr char entries[] = "entries";
inline constexpr char entriesshort[] = "entriesshort";
inline constexpr char defaultPrefix[] = "default/";
inline constexpr char raw[] = "raw";

// The device EEPROM's items.
inline constexpr char read[] = "read";
inline constexpr char write[] = "write";

// The virtual board's and enclosure's items ("key" as above).
inline constexpr char properties[] = "properties";
inline constexpr char firmware[] = "firmware";
inline constexpr char selftest[] = "selftest";

} // namespace boardprop

namespace firmwareprop {

inline constexpr char FWUpdate[] = "FWUpdate";
inline constexpr const auto& FWCheck = hxcor_item::FWCheck;
inline constexpr char FWRevision[] = "FWRevision";
inline constexpr char FileList[] = "FileList";

} // namespace firmwareprop

namespace systemprop {

// The system target's directories; its "config", the data directory of the API configuration,
// is no board's configuration.
inline constexpr char config[] = "config";
inline constexpr char log[] = "log";
inline constexpr char systemxml[] = "systemxml";
inline constexpr char testresults[] = "testresults";
inline constexpr char backup[] = "backup";

} // namespace systemprop
