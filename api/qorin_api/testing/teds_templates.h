#pragma once

// The TEDS parser manager for the life of the object, loaded through its own Init with the
// template files of data/listing/TDL, or with texts given by file name (a file not given
// reads as empty, as a member the archive does not hold).

#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"

#include <map>
#include <string>

namespace qn_testing {

class ScopedTedsTemplates {
public:
    ScopedTedsTemplates();
    explicit ScopedTedsTemplates(std::map<std::string, std::string> files);
    ~ScopedTedsTemplates();
    ScopedTedsTemplates(const ScopedTedsTemplates&) = delete;
    ScopedTedsTemplates& operator=(const ScopedTedsTemplates&) = delete;

    const teds::tdl::TemplateSet& templates() const { return QorinTEDSParserMgr::instance()->getParser(); }

    // The text of a template file that ships in the listing archive.
    static std::string shippedFile(const std::string& name);

private:
    bool created_ = false;
    QorinTEDSParserMgr::TemplateFileReader previousReader_ = nullptr;
};

} // namespace qn_testing
