// Enclosure property documents a client sets as text ("enclosureproperties") or names as a
// file of the system XML directory ("enclosurepropertiesfile"): a document that is taken reads
// back, as text and as a file written again, exactly as it was read; one that is refused
// leaves the enclosure's document as it was; and both ways take the same documents.
//
// Input: the document.

#include "data_directories.h"
#include "fuzz_document.h"
#include "fuzz_target.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_props.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi_document.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fuzz_enclosure_props {

constexpr const char* kEarlier = "<Enclosure><EnclosureInfo><SerialNumber>1A</SerialNumber></EnclosureInfo></Enclosure>";

// Enclosure 0 of one, holding a document of its own; the manager lives while it does.
class Bench {
public:
    Bench()
    {
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        auto document = std::make_shared<pugi::xml_document>();
        document->load_string(kEarlier);
        QorinEnclosureMgr::instance()->getEnclosure(0).setXmlDocument(document);
    }
    ~Bench() { QorinEnclosureMgr::DestroyInstance(); }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    static std::string document()
    {
        std::string text;
        FUZZ_CHECK(GetEnclosurePropertiesXML_Str(0, 0, text) == 0);
        return text;
    }
};

std::filesystem::path systemXmlDirectory()
{
    fuzz::dataDirectories();
    std::string path;
    uni::getSystemXmlDirectory(path);
    return path;
}

struct Outcome {
    int32_t result;
    std::string document;
};

Outcome byText(const std::string& text)
{
    const Bench bench;
    const int32_t result = SetEnclosurePropertiesXML_Str(0, 0, text);
    const std::string document = Bench::document();
    pugi::xml_document expected;
    if (expected.load_string(text.c_str())) {
        FUZZ_CHECK(result == 0 && document == xpugi::toString(expected, false));
        // Written to a file and read again, it is the same document, but for text of white space
        // only, which the read drops; written and read once more, nothing changes.
        const auto reread = [] {
            std::string name = "fuzz_enclosure_out";
            FUZZ_CHECK(GetEnclosurePropertiesXMLFile_Str(0, 0, name) == 0 && name == "fuzz_enclosure_out");
            FUZZ_CHECK(SetEnclosurePropertiesXMLFile_Str(0, 0, "fuzz_enclosure_out.xml") == 0);
            return Bench::document();
        };
        const std::string once = reread();
        if (!fuzz::holdsWhiteSpaceOnlyText(expected))
            FUZZ_CHECK(once == document);
        FUZZ_CHECK(reread() == once);
    } else {
        FUZZ_CHECK(result == ERROR_BASE_EEPROM_READ);
        pugi::xml_document earlier;
        earlier.load_string(kEarlier);
        FUZZ_CHECK(document == xpugi::toString(earlier, false));
    }
    return {result, document};
}

Outcome byFile(const std::string& text)
{
    std::ofstream(systemXmlDirectory() / "fuzz_enclosure.xml", std::ios::binary | std::ios::trunc) << text;
    const Bench bench;
    const int32_t result = SetEnclosurePropertiesXMLFile_Str(0, 0, "fuzz_enclosure.xml");
    return {result, Bench::document()};
}

} // namespace fuzz_enclosure_props

QN_FUZZ_TARGET(enclosure_props)
{
    using namespace fuzz_enclosure_props;
    // The files it writes and reads lie in the process's data directories, the first input's too.
    fuzz::dataDirectories();
    // Both ways read the document up to its first zero byte.
    const std::string_view input = fuzz::textOf(data, size);
    const std::string text(input.substr(0, input.find('\0')));
    const Outcome asText = byText(text);
    const Outcome file = byFile(text);
    // A file's encoding declaration and byte order mark are honoured; a text is UTF-8 whatever
    // it declares.
    const bool declaresEncoding = text.find("encoding") != std::string::npos || text.starts_with("\xFE\xFF")
                                  || text.starts_with("\xFF\xFE");
    if (asText.result == 0 && !declaresEncoding) {
        FUZZ_CHECK(file.result == 0);
        FUZZ_CHECK(file.document == asText.document);
    }
    return 0;
}
