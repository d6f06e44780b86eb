#pragma once

#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/low_level_api/board/board_standins.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/src/document_cache.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <strings.h>

namespace qn_testing {

// Stands in for the command path's board open, close and reset (the command functions replace
// it): records the calls, and open and close set and clear the device record's open flag.
// Installs itself while it exists.
class FakeBoardCommands : public IfBoardCommands {
public:
    FakeBoardCommands() : previous_(setBoardCommands(this)) {}
    ~FakeBoardCommands() override { setBoardCommands(previous_); }
    FakeBoardCommands(const FakeBoardCommands&) = delete;
    FakeBoardCommands& operator=(const FakeBoardCommands&) = delete;

    int CmdOpenBoard(int board, int, int) override
    {
        opened.push_back(board);
        if (QorinDeviceRecord* record = deviceRecord(board))
            record->m_opened = 1;
        return 0;
    }
    int CmdCloseBoard(int board, int, int, int flag) override
    {
        closed.push_back(board);
        closeFlags.push_back(flag);
        if (QorinDeviceRecord* record = deviceRecord(board))
            record->m_opened = 0;
        return 0;
    }
    int CmdResetBoard(int board, int, int) override
    {
        resets.push_back(board);
        return 0;
    }

    std::vector<int> opened;
    std::vector<int> closed;
    std::vector<int> closeFlags;
    std::vector<int> resets;

private:
    IfBoardCommands* previous_;
};

// Stands in for the board configuration files' document builders (ProcessBoardListing_Merge,
// GenerateBoardPropertyXML replace it): a property document text per board, counted builds.
// Installs itself while it exists.
class FakeBoardDocuments : public IfBoardDocuments {
public:
    FakeBoardDocuments() : previous_(setBoardDocuments(this)) {}
    ~FakeBoardDocuments() override { setBoardDocuments(previous_); }
    FakeBoardDocuments(const FakeBoardDocuments&) = delete;
    FakeBoardDocuments& operator=(const FakeBoardDocuments&) = delete;

    void loadBoardListing() override { DocumentCache::boardListing(); }
    std::shared_ptr<pugi::xml_document> mergeBoardListing(int) override
    {
        ++merges;
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("MergedListing");
        return doc;
    }
    std::shared_ptr<pugi::xml_document> generateBoardPropertyXml(int board, int) override
    {
        ++generations;
        const auto text = propertyXml.find(board);
        if (text == propertyXml.end())
            return nullptr;
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(text->second.c_str());
        return doc;
    }

    int refreshBoardConfigXml(int) override
    {
        ++configRefreshes;
        return configRefreshResult;
    }

    std::map<int, std::string> propertyXml; // boards without an entry have no document
    int merges = 0;
    int generations = 0;
    int configRefreshes = 0;
    int configRefreshResult = 0;

private:
    IfBoardDocuments* previous_;
};

// Stands in for board initialisation's function table (getInitFunc replaces it): the
// functions a test names, found ignoring case. Installs itself while it exists.
class FakeBoardInitFunctions : public IfBoardInitFunctions {
public:
    FakeBoardInitFunctions() : previous_(setBoardInitFunctions(this)) {}
    ~FakeBoardInitFunctions() override { setBoardInitFunctions(previous_); }
    FakeBoardInitFunctions(const FakeBoardInitFunctions&) = delete;
    FakeBoardInitFunctions& operator=(const FakeBoardInitFunctions&) = delete;

    std::function<int32_t(int)> getInitFunc(const std::string& name) override
    {
        for (const auto& [known, function] : functions) {
            if (known.size() == name.size() && ::strncasecmp(known.c_str(), name.c_str(), name.size()) == 0)
                return function;
        }
        return {};
    }

    std::map<std::string, std::function<int32_t(int)>> functions;

private:
    IfBoardInitFunctions* previous_;
};

// The TEDS listing of the document cache, as the library installs it. Installs itself while it
// exists.
class FakeChannelModuleTeds : public IfChannelModuleTeds {
public:
    FakeChannelModuleTeds() : previous_(setChannelModuleTeds(this)) {}
    ~FakeChannelModuleTeds() override { setChannelModuleTeds(previous_); }
    FakeChannelModuleTeds(const FakeChannelModuleTeds&) = delete;
    FakeChannelModuleTeds& operator=(const FakeChannelModuleTeds&) = delete;

    std::shared_ptr<const pugi::xml_document> tedsListing() override { return DocumentCache::tedsListing(); }

private:
    IfChannelModuleTeds* previous_;
};

// The parameter core's text getter in the installed board modules, answering property
// "TedsReadExChain" of "BoardId<board>/AI<channel>" with the text set per (board, channel), -1
// for any other; records the (board, channel) of each call. Installed while it exists.
class FakeTedsChainTexts {
public:
    FakeTedsChainTexts()
    {
        BoardModules modules = boardModules();
        modules.getParamText = [this](const std::string& target, const std::string& item, std::string& text) {
            int board = -1;
            int channel = -1;
            if (item != "TedsReadExChain" || std::sscanf(target.c_str(), "BoardId%d/AI%d", &board, &channel) != 2)
                return -1;
            reads.emplace_back(board, channel);
            const auto found = texts.find({board, channel});
            if (found == texts.end())
                return -1;
            text = found->second;
            return 0;
        };
        previous_ = setBoardModules(std::move(modules));
    }
    ~FakeTedsChainTexts() { setBoardModules(std::move(previous_)); }
    FakeTedsChainTexts(const FakeTedsChainTexts&) = delete;
    FakeTedsChainTexts& operator=(const FakeTedsChainTexts&) = delete;

    std::map<std::pair<int, int>, std::string> texts;
    std::vector<std::pair<int, int>> reads;

private:
    BoardModules previous_;
};

} // namespace qn_testing
