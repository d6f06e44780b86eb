#pragma once

// The process-wide owner of the TEDS template set: created with the library's other
// singletons, it loads the template files of the listing archive's "TDL" folder once at
// driver start-up and hands the set to everything that decodes or encodes TEDS images.

#include "qorin_api/top_level_api/teds/tdl_template_set.h"
#include "uni/singleton.h"

#include <string>

class QorinTEDSParserMgr : public uni::Singleton<QorinTEDSParserMgr> {
    friend class uni::Singleton<QorinTEDSParserMgr>;

public:
    // Reads a member of the listing archive (folder, file name) into the text: 0, a negative
    // warning (read as an empty text) or a positive error code.
    using TemplateFileReader = int (*)(const std::string& folder, const std::string& file, std::string& text);
    // The reader Init uses, which the library's composition root installs when it loads (null:
    // none, every file fails to extract); returns the previous one.
    static TemplateFileReader setTemplateFileReader(TemplateFileReader reader);

    // Loads "default.tdl", "tulvani.tdl", "legacy.tdl" and "power.tdl" in this order, so that
    // an earlier file's template wins over a later one with the same numbers. A file that
    // cannot be read or yields no template is logged and skipped; nothing fails.
    void Init();

    // Read-only after Init: any thread may decode and encode through it.
    const teds::tdl::TemplateSet& getParser() const { return templates_; }

private:
    QorinTEDSParserMgr() = default;

    teds::tdl::TemplateSet templates_;
};
