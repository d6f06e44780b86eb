#pragma once

#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Joins an EEPROM manager to the XML data processor of the image's format version. Made for
// one read or one write and discarded afterwards.
class IfE2PromXMLDataMgr {
public:
    virtual ~IfE2PromXMLDataMgr() = default;
    // Once: a second call answers false and keeps the first manager.
    virtual bool init(std::shared_ptr<IfE2PromMgr> manager) = 0;
    // 1 or 2: a new processor, bound to the manager, whose header version follows.
    virtual bool selectProcessor(uint8_t version) = 0;
    virtual uint8_t getLatestVersion() = 0;
    // Succeeds once per XML data manager.
    virtual bool readDocuments() = 0;
    virtual bool composeStream(size_t index) = 0;
    virtual xpugi::DocumentPtr getBaseDocument() = 0;
    virtual xpugi::DocumentPtr getSelfCalDocument() = 0;
    virtual bool setBaseDocument(xpugi::DocumentPtr document) = 0;
    virtual bool setSelfCalDocument(xpugi::DocumentPtr document) = 0;
    virtual uint8_t getHeaderVersion() = 0;
    virtual bool composeAllStreams() = 0;
};

class E2PromXMLDataMgrBaseE2Prom : public IfE2PromXMLDataMgr {
public:
    bool init(std::shared_ptr<IfE2PromMgr> manager) override;
    bool selectProcessor(uint8_t version) override;
    uint8_t getLatestVersion() override { return 2; }
    bool readDocuments() override;
    bool composeStream(size_t index) override;
    xpugi::DocumentPtr getBaseDocument() override;
    xpugi::DocumentPtr getSelfCalDocument() override;
    bool setBaseDocument(xpugi::DocumentPtr document) override;
    bool setSelfCalDocument(xpugi::DocumentPtr document) override;
    uint8_t getHeaderVersion() override;
    bool composeAllStreams() override;

private:
    // The processor of the manager's header version; refuses when one is held already.
    bool createProcessor();

    std::shared_ptr<IfE2PromMgr> manager_;
    std::shared_ptr<IfE2PromXMLDataProc_Base> processor_;
};
