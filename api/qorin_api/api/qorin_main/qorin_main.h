#pragma once

// The driver singleton: owns the listing documents and the thread pool on which the boards
// are initialised, and runs the start-up and shutdown steps of the library in the order that
// driver start-up calls them. Every step runs under the API mutex.

#include "qorin_api/log/start_up_failure.h"
#include "qorin_api/low_level_api/enclosure_mgr/enclosure_store.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "uni/api_support/assertion.h"
#include "uni/api_support/thread_pool.h"
#include "uni/singleton.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QorinMain : public uni::Singleton<QorinMain> {
    friend class uni::Singleton<QorinMain>;

public:
    // The pool goes first (its threads are joined), then the listing documents.
    ~QorinMain() override;

    // Locale, singletons, document cache, thread settings, the current assertion handler. 1.
    int start();
    // QorinConfig (taken as it is), board, enclosure and TEDS parser managers, simulator and
    // AI self-test holder; "CreateInstance called more than once." for one that exists. 1.
    int createSingletons();
    // Sizes the pool from "thread/poolsize" while "thread/enabled" is true (a negative size
    // gives no threads). 1.
    int applyThreadSettings();
    // Resolves the data directories: none failed, or the first that did with its code. A
    // directory taken in place of refused ones is kept to be told (reportStartUpWarnings).
    uni::log::StartUpFailure setupEnvironment();
    // The configuration and the listings start-up reads; none failed, or the first that did.
    uni::log::StartUpFailure readStartUpDocuments();
    void loadBoardListings();
    void loadEnclosureListings();
    void startLogging();
    // Applies the configuration document, then tells what start-up replaced so far: the
    // records reach the log files that the configuration chose.
    int loadApiConfiguration();
    // Tells each kept warning once (standard error and the developer log).
    void reportStartUpWarnings();
    void initTeds();
    // Builds the enclosure list from stored content, a redirect file, the identification tool
    // or the PCI tree, then the enclosures' property documents. 0.
    int initEnclosures();
    // Hardware or simulation by "simulation/mode"; kind: 0 hardware or off, 1 forced, 2 no
    // hardware found. 0.
    int selectSimulation(int& kind);
    // Initialises every board, serially or on the pool: 0, or the stored result of the
    // highest-numbered board that has one.
    int initBoards();
    void writeManifest();
    // Closes boards and enclosures and drops the singletons; swallows every exception. 1.
    int shutdown();
    int releaseSingletons();

    pugi::xml_document* getBaseEepromListing() const { return raw(listings_->baseEepromListing); }
    pugi::xml_document* getConEepromListing() const { return raw(listings_->conEepromListing); }
    pugi::xml_document* getKey2NameListing() const { return raw(listings_->key2NameListing); }
    pugi::xml_document* getEncKey2NameListing() const { return raw(listings_->encKey2NameListing); }
    pugi::xml_document* getEnclosureListing() const { return raw(listings_->enclosureListing); }
    pugi::xml_document* getListing6() const { return raw(listings_->listing6); }
    pugi::xml_document* getPeripheralListing() const { return raw(listings_->peripheralListing); }

    int getSimulatedBoardCount() const { return simulatedBoardCount_; }
    int getSimulationKind() const { return simulationKind_; }
    uni::thread::ThreadPool& getThreadPool() { return *pool_; }

private:
    QorinMain();

    static pugi::xml_document* raw(const std::shared_ptr<const pugi::xml_document>& document)
    {
        return const_cast<pugi::xml_document*>(document.get());
    }

    std::shared_ptr<ListingDocuments> listings_;
    int simulatedBoardCount_ = 0;
    int simulationKind_ = 0;
    std::unique_ptr<uni::thread::ThreadPool> pool_;
    uni::AssertionHandler savedAssertionHandler_ = nullptr;
    std::vector<std::string> startUpWarnings_;
};

// One board: close, rebuild, open; the board keeps the first failing result. Answers the open
// result. "Singleton not instantiated" without the board manager.
int initBoardTask(int board);

// Simulated boards from the board information blocks, in the simulator: their count.
int createSimulatedBoards();
void createSimulatedBoard(int board);
int extractCANData(int board);
int extractUARTData(int board);
int installConnectorBlock(int board);
int GenerateEnclosureXMLs();

// "enclosure.dat" in the configuration directory: at most its first 1,024 bytes.
bool readEnclosureStore(std::vector<uint8_t>& buffer);
