#pragma once

#include "qorin_api/low_level_api/board/board_standins.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qn_testing {

// Stands in for the command path's board close (the command functions replace it): records
// the calls. Installs itself while it exists.
class FakeBoardCommands : public IfBoardCommands {
public:
    FakeBoardCommands() : previous_(setBoardCommands(this)) {}
    ~FakeBoardCommands() override { setBoardCommands(previous_); }
    FakeBoardCommands(const FakeBoardCommands&) = delete;
    FakeBoardCommands& operator=(const FakeBoardCommands&) = delete;

    int CmdCloseBoard(int board, int, int, int) override
    {
        closed.push_back(board);
        return 0;
    }

    std::vector<int> closed;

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

} // namespace qn_testing
