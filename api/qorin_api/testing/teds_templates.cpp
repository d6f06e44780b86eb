/*
 * Loads the TEDS parser manager from a substituted template reader. The constructor makes the
 * manager if there is none, sets the reader, runs Init and then withdraws both the reader and the
 * given texts. The reader is a plain function, so the texts reach it through a file-level
 * variable.
 */
#include "qorin_api/testing/teds_templates.h"

#include <fstream>
#include <iterator>
#include <optional>

namespace qn_testing {

namespace {

// The texts of the fixture being set up; none: the shipped files.
std::optional<std::map<std::string, std::string>> givenFiles;

int readTemplateFile(const std::string&, const std::string& file, std::string& text)
{
    if (!givenFiles) {
        text = ScopedTedsTemplates::shippedFile(file);
        return 0;
    }
    const auto found = givenFiles->find(file);
    text = found != givenFiles->end() ? found->second : std::string();
    return 0;
}

} // namespace

std::string ScopedTedsTemplates::shippedFile(const std::string& name)
{
    std::ifstream in(std::string(QN_TDL_SOURCE_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ScopedTedsTemplates::ScopedTedsTemplates() : ScopedTedsTemplates(std::map<std::string, std::string>()) {}

ScopedTedsTemplates::ScopedTedsTemplates(std::map<std::string, std::string> files)
    : created_(!QorinTEDSParserMgr::hasInstance())
{
    if (created_)
        QorinTEDSParserMgr::CreateInstance();
    // An empty map leaves givenFiles unset, which is how the default constructor selects the
    // shipped files.
    if (!files.empty())
        givenFiles = std::move(files);
    previousReader_ = QorinTEDSParserMgr::setTemplateFileReader(&readTemplateFile);
    QorinTEDSParserMgr::instance()->Init();
    QorinTEDSParserMgr::setTemplateFileReader(previousReader_);
    givenFiles.reset();
}

ScopedTedsTemplates::~ScopedTedsTemplates()
{
    // A manager that existed before this object stays in place, still holding what Init loaded
    // here.
    if (created_)
        QorinTEDSParserMgr::DestroyInstance();
}

} // namespace qn_testing
