#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"

#include "qorin_api/log/api_trace.h"

#include <atomic>

namespace {

constexpr const char* kTemplateFolder = "TDL";
constexpr const char* kTemplateFiles[] = {"default.tdl", "tulvani.tdl", "legacy.tdl", "power.tdl"};

std::atomic<QorinTEDSParserMgr::TemplateFileReader> installedReader {nullptr};

} // namespace

QorinTEDSParserMgr::TemplateFileReader QorinTEDSParserMgr::setTemplateFileReader(TemplateFileReader reader)
{
    return installedReader.exchange(reader);
}

void QorinTEDSParserMgr::Init()
{
    QORIN_TRACE_ITEMS(3);
    const TemplateFileReader reader = installedReader.load();
    for (const char* file : kTemplateFiles) {
        const uni::log::TextItem argument {" std::string template_filename = '%s',", file};
        std::string text;
        if (reader == nullptr || reader(kTemplateFolder, file, text) > 0) {
            QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Error extracting TemplateFile ", argument);
            continue;
        }
        if (templates_.loadText(text) == 0)
            QORIN_LOG_ITEM(4, ::uni::log::RecordLevel::debug, "Error Loading TemplateFile ", argument);
    }
}
