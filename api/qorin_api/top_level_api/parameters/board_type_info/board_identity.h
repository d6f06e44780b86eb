#pragma once

// Board identity and time stamps for the board support code: the local date and time texts,
// the board's display name from the board listing, and the simulated serial numbers written
// into a rebuilt board's EEPROM documents.

#include <pugixml.hpp>

#include <ctime>
#include <string>

struct QorinDeviceRecord;

// The current local date ("03.11.2025": day, month, full year) and time ("09:05:07").
void GetLocalTimeDateStrings(std::string& date, std::string& time);
// The same texts of a broken-down time.
void formatTimeDateStrings(const std::tm& when, std::string& date, std::string& time);

struct BoardDisplayName {
    bool found = false;
    std::string name; // empty when not found
};

// The name the board listing's Key2Name entry composes for the record's base model, base
// version, connector model and feature set.
BoardDisplayName lookupBoardDisplayName(const QorinDeviceRecord& record);

// Writes word 0 (base) or word 1 (connector) of the board's information block as upper-case
// hexadecimal without leading zeros into "BoardInfo/SerialNumber" below the element. Nothing
// for an empty element, a missing node or an unprogrammed word (0; for the base also
// 0x12345678). Always 0; a board the board access does not know throws.
int updateBaseSerialNumber(int nBoardNo, pugi::xml_node root);
int updateConSerialNumber(int nBoardNo, pugi::xml_node root);
