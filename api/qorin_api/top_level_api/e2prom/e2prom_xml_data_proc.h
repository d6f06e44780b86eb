#pragma once

#include "qorin_api/top_level_api/e2prom/e2prom_mgr.h"
#include "xml_wrapper/xpugi_document.h"

#include <cstddef>
#include <memory>
#include <string>

// Turns an EEPROM manager's document texts into the board's base and self-calibration
// documents and back, for one format version. Failures answer false and log nothing.
class IfE2PromXMLDataProc_Base {
public:
    virtual ~IfE2PromXMLDataProc_Base() = default;
    // Once: a second call answers false and keeps the first manager.
    virtual bool bindManager(std::shared_ptr<IfE2PromMgr> manager) = 0;
    virtual bool readDocuments() = 0;
    virtual bool composeStream(size_t index) = 0;
    virtual int streamCount() = 0;
    // Shared, not copied: the caller and the processor see the same document.
    virtual xpugi::DocumentPtr getBaseDocument() = 0;
    virtual xpugi::DocumentPtr getSelfCalDocument() = 0;
    virtual bool setBaseDocument(xpugi::DocumentPtr document) = 0;
    virtual bool setSelfCalDocument(xpugi::DocumentPtr document) = 0;
};

// The text a stream holds of the document: written raw, without declaration.
std::string e2promStreamText(const pugi::xml_document& document);

// What both versions share: the bound manager and the two documents.
class E2PromXMLDataProcCommon : public IfE2PromXMLDataProc_Base {
public:
    bool bindManager(std::shared_ptr<IfE2PromMgr> manager) override;
    xpugi::DocumentPtr getBaseDocument() override { return base_; }
    xpugi::DocumentPtr getSelfCalDocument() override { return selfCal_; }
    bool setBaseDocument(xpugi::DocumentPtr document) override
    {
        base_ = std::move(document);
        return true;
    }
    bool setSelfCalDocument(xpugi::DocumentPtr document) override
    {
        selfCal_ = std::move(document);
        return true;
    }

protected:
    // A copy of the base document; null without one or without document element.
    xpugi::DocumentPtr cloneOfBase() const;

    std::shared_ptr<IfE2PromMgr> manager_;
    xpugi::DocumentPtr base_;
    xpugi::DocumentPtr selfCal_;
};

// One stream holding everything: reading splits the self-calibration elements off, writing
// merges them back without replacing any the base document still holds.
class E2PromXMLDataProcBase_V1 : public E2PromXMLDataProcCommon {
public:
    bool readDocuments() override;
    bool composeStream(size_t index) override;
    int streamCount() override { return 1; }

private:
    bool split(pugi::xml_document& document);
    xpugi::DocumentPtr merge() const;
};

// Stream 0 the full description with the current self-calibration data, stream 1 the
// self-calibration document alone, whose data wins in each place where it holds some
// (mergeSelfCalOverBase), on the way in and on the way out.
class E2PromXMLDataProcBase_V2 : public E2PromXMLDataProcCommon {
public:
    bool readDocuments() override;
    bool composeStream(size_t index) override;
    int streamCount() override { return 2; }

private:
    xpugi::DocumentPtr merge() const;
};

// Splits an EEPROM document on a copy, leaving the source as it is: base becomes the source
// without the root's "SelfCal" children and its "BoardInfo/SelfCal", selfcal a root element
// of the same name and attributes holding those "SelfCal" elements and a "BoardInfo" element
// with the nested one. Without "SelfCal" children base is the whole source and selfcal the
// bare root. False when the source has no root element or a copy fails.
bool CopySelfCalNode(const pugi::xml_document& source, pugi::xml_document& base, pugi::xml_document& selfcal);

// Moves the self-calibration part out of the document in place: selfcal becomes a root element
// of the same name and attributes holding the root's "SelfCal" children and a "BoardInfo"
// element with "BoardInfo/SelfCal". Without "SelfCal" children of the root the document stays
// as it is and selfcal is left without root element. False (selfcal emptied) when either
// document is missing, the document has no root element or a copy fails.
bool splitSelfCalFromBase(const xpugi::DocumentPtr& document, const xpugi::DocumentPtr& selfcal);

// Replaces base by a copy into which the self-calibration parts go where base has none: the
// children of selfcal's "BoardInfo" into base's "BoardInfo" when base has no
// "BoardInfo/SelfCal", and selfcal's root "SelfCal" children when base's root has none. False
// (base unchanged) when either document or its root element is missing.
bool mergeSelfCalIntoBase(xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfcal);
// Whether mergeSelfCalIntoBase would put anything of selfcal into base.
bool mergeAddsSelfCal(const pugi::xml_document& base, const pugi::xml_document& selfcal);

// What stream 0 of a version-2 image carries of the two, and what a board reads of it: a copy
// of base in which selfcal's parts (selfcal may be null) stand in for base's in each of the two
// places (the root's "SelfCal" children, "BoardInfo/SelfCal") where selfcal holds some, base
// keeping its own where selfcal holds none; the children of selfcal's "BoardInfo" go into
// base's. Null when base has no root element.
xpugi::DocumentPtr mergeSelfCalOverBase(const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfcal);

// Whether the document holds a self-calibration part in either place: a "SelfCal" child of
// the root, or "BoardInfo/SelfCal".
bool holdsSelfCalPart(const pugi::xml_document& document);
