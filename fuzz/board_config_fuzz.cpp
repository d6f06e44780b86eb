// Board configuration documents a client sets as text ("config") or names as a file
// ("configfile"), on a board whose settings live in a store: both ways give the same answer,
// the same writes and the same result document; every write goes to the board loaded; a text
// that does not parse leaves the board's configuration as it was, and one that costs more to
// load than a load may, or sets an item of the board's work, leaves it as it was too, writes
// nothing and leaves a load result that says why and holds nothing else; a load result holds at
// most one element per element and per mode of the document; and loading the same document
// again, onto the settings the first load left, answers the same and writes no setting the
// first load did not.
//
// Input: byte 0 picks the verbosity of the result document, the rest is the document.

#include "data_directories.h"
#include "fuzz_target.h"
#include "scoped_boards.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/top_level_api/services/board_config/test/config_store.h"
#include "qorin_api/top_level_api/services/board_config/config_load_cost.h"
#include "qorin_api/top_level_api/services/board_info/config_targets.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

namespace fuzz_board_config {

using board_config_test::SettingsStore;

constexpr const char* kFileName = "fuzz_config.xml";

// Board 0 with the store's property document and its rows; the store starts from its defaults.
class Bench {
public:
    explicit Bench(bool verbose)
    {
        board_config_test::store = &settings;
        board_config_test::storeDefaults(settings);
        boards_.record(0).m_acq_prop_used = 1;
        boards_.record(0).m_opened = 1;
        boards_.record(0).m_channel_counts.ai = 2;
        auto properties = std::make_shared<pugi::xml_document>();
        properties->load_string(board_config_test::kProperties);
        board().setPropertyDoc(properties);
        QorinConfig::instance().setValue("xml/configresultdocumentverbose", verbose ? "true" : "false");
    }
    ~Bench()
    {
        QorinConfig::instance().setValue("xml/configresultdocumentverbose", "false");
        board_config_test::store = nullptr;
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    static QorinBoard& board() { return fuzz::ScopedBoards::board(0); }
    std::string resultText()
    {
        const auto result = board().getConfigResultDoc();
        return result ? xpugi::toString(*result, false) : std::string();
    }
    std::string configText()
    {
        const pugi::xml_document* config = board().getConfigDoc();
        return config != nullptr ? xpugi::toString(*config, false) : std::string("none");
    }

    SettingsStore settings;

private:
    fuzz::ScopedBoards boards_ {1};
    ScopedPropHandlerTable acqRows_ {36, board_config_test::kStoreRows};
    ScopedPropHandlerTable aiRows_ {2, board_config_test::kStoreRows};
    ScopedPropHandlerTable diRows_ {8, board_config_test::kStoreRows};
    ScopedPropHandlerTable boardCntRows_ {9, board_config_test::kStoreRows};
};

struct Load {
    int result;
    std::vector<std::string> writes;
    std::string results;
};

std::filesystem::path logDirectory()
{
    fuzz::dataDirectories();
    std::string path;
    uni::getLogDirectory(path);
    return path;
}

// The elements of the node's subtree.
size_t elementsBelow(const pugi::xml_node& root)
{
    size_t count = 0;
    for (pugi::xml_node node = root; node; node = node.first_child() ? node.first_child() : nextAfterSubtree(node, root))
        count += node.type() == pugi::node_element;
    return count;
}

Load loadText(bool verbose, const std::string& text)
{
    Bench bench(verbose);
    const std::string before = bench.configText();
    pugi::xml_document parsed;
    const bool parses = parsed.load_string(text.c_str());
    const std::string refusal = parses ? configLoadRefusal(0, parsed) : std::string();
    const int result = SetBoardConfigXML_Str(0, 0, text);
    if (result == ERR_INTERNAL_ERROR && !parses)
        FUZZ_CHECK(bench.configText() == before);
    if (!refusal.empty() && xpugi::fitsClientDepth(parsed)) {
        FUZZ_CHECK(result == ERR_INTERNAL_ERROR);
        FUZZ_CHECK(bench.settings.writes.empty());
        FUZZ_CHECK(bench.configText() == before);
        // The load result says why, and nothing else.
        const auto results = Bench::board().getConfigResultDoc();
        FUZZ_CHECK(results != nullptr && results->document_element().attribute("Refused").value() == refusal);
        FUZZ_CHECK(elementsBelow(*results) == 3);
    }
    if (parses && xpugi::fitsClientDepth(parsed) && result != ERR_INTERNAL_ERROR) {
        // Results and its two sections; below them one element per element of the document's
        // sections applied, and one per mode set, which a "Mode" element that is no leaf adds.
        const auto results = Bench::board().getConfigResultDoc();
        FUZZ_CHECK(results != nullptr && elementsBelow(*results) <= 3 + 2 * elementsBelow(parsed));
    }
    for (const std::string& target : bench.settings.boards)
        FUZZ_CHECK(target.rfind("0:", 0) == 0);
    return {result, bench.settings.writes, bench.resultText()};
}

Load loadFile(bool verbose, const std::string& text)
{
    std::ofstream(logDirectory() / kFileName, std::ios::binary | std::ios::trunc) << text;
    Bench bench(verbose);
    const int result = SetBoardConfigXMLFile_Str(0, 0, kFileName);
    return {result, bench.settings.writes, bench.resultText()};
}

void checkLoadedTwice(bool verbose, const std::string& text, const Load& first)
{
    Bench bench(verbose);
    FUZZ_CHECK(SetBoardConfigXML_Str(0, 0, text) == first.result);
    const std::set<std::string> written(bench.settings.writes.begin(), bench.settings.writes.end());
    bench.settings.writes.clear();
    FUZZ_CHECK(SetBoardConfigXML_Str(0, 0, text) == first.result);
    for (const std::string& write : bench.settings.writes)
        FUZZ_CHECK(written.count(write) == 1);
}

} // namespace fuzz_board_config

QN_FUZZ_TARGET(board_config)
{
    using namespace fuzz_board_config;
    if (size < 1)
        return 0;
    const bool verbose = (data[0] & 1) != 0;
    // Both routes read the document up to its first zero byte.
    const std::string_view input = fuzz::textOf(data + 1, size - 1);
    const std::string text(input.substr(0, input.find('\0')));
    if (text.empty())
        return 0;
    const Load byText = loadText(verbose, text);
    const Load byFile = loadFile(verbose, text);
    // A file's encoding declaration is honoured; a text is UTF-8 whatever it declares.
    const bool sameReading = text.find("encoding") == std::string::npos;
    if (sameReading && (byText.result != ERR_INTERNAL_ERROR || !byText.writes.empty())) {
        FUZZ_CHECK(byFile.result == byText.result);
        FUZZ_CHECK(byFile.writes == byText.writes);
        FUZZ_CHECK(byFile.results == byText.results);
    }
    if (byText.result <= 0)
        checkLoadedTwice(verbose, text, byText);
    return 0;
}
