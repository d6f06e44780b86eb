#pragma once

// The small listing documents and the enclosure option tables that driver start-up condenses
// from the board and enclosure listings of the document cache.

#include <pugixml.hpp>

#include <memory>

using ListingDocumentPtr = std::shared_ptr<pugi::xml_document>;

// Each answers null when its listing or the section it reads is missing.
ListingDocumentPtr ProcessBoardListing_Base();
ListingDocumentPtr ProcessBoardListing_Con();
ListingDocumentPtr ProcessBoardListing_Key2Name();
ListingDocumentPtr ProcessEnclosureListing_Key2Name();
ListingDocumentPtr ProcessPeripheralDevices();
ListingDocumentPtr ProcessSamplingRateWhiteList();
ListingDocumentPtr ProcessEnclosureListing_Resolved();
// Hands the option tables of the enclosure listing to the enclosure manager; leaves its
// tables as they were when the listing or its "EnclosureOptions" is missing. Throws
// "Singleton not instantiated" without the enclosure manager.
void ProcessEnclosureOptionTables();

// The listing documents of the running driver (QorinMain fills and installs them at start-up);
// read-only once installed.
struct ListingDocuments {
    std::shared_ptr<const pugi::xml_document> baseEepromListing;
    std::shared_ptr<const pugi::xml_document> conEepromListing;
    std::shared_ptr<const pugi::xml_document> key2NameListing;
    std::shared_ptr<const pugi::xml_document> encKey2NameListing;
    std::shared_ptr<const pugi::xml_document> peripheralListing;
    std::shared_ptr<const pugi::xml_document> listing6; // sampling-rate white list
    std::shared_ptr<const pugi::xml_document> enclosureListing;
};

// Runs the board listing step and then the enclosure listing step into a new holder, which
// it installs as the process-wide one (a later call replaces it) and returns.
std::shared_ptr<const ListingDocuments> buildListingDocuments();
// Makes the holder the process-wide one (null: none).
void installListingDocuments(std::shared_ptr<const ListingDocuments> holder);
// The installed holder; null before the first build or after clear.
std::shared_ptr<const ListingDocuments> listingDocuments();
void clearListingDocuments();
