#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class IfE2PromAccess;

// A board's EEPROM image as the XML data manager sees it: raw (zipped) streams and their
// document texts.
class IfE2PromMgr {
public:
    virtual ~IfE2PromMgr() = default;
    virtual bool init(unsigned boardNo, std::shared_ptr<IfE2PromAccess> access) = 0;
    virtual bool readE2Prom() = 0;
    virtual bool writeStream(size_t index) = 0;
    virtual bool unzipRawStreams() = 0;
    virtual bool zipToRawStreams(size_t index) = 0;
    virtual bool zipToRawStreams() = 0;
    virtual size_t getXmlStreamCount() = 0;
    virtual std::string getXmlStream(size_t index) = 0;
    virtual bool setXmlStream(size_t index, const std::string& text) = 0;
    virtual const std::string& getSerialNumber() = 0;
    virtual uint8_t getHeaderVersion() = 0;
    virtual void setHeaderVersion(uint8_t version) = 0;
    virtual void eraseRawStream(size_t index) = 0;
    virtual void eraseXmlStream(size_t index) = 0;
    virtual int getAccessRetryCount() = 0;
    // True when the image is now erased (all zero). kind: 1 base-board, 2 connector-board.
    virtual bool eraseE2Prom(int kind) = 0;
};
