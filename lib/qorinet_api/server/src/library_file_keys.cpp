#include "qorinet_api/server/src/library_file_keys.h"

#include "xml_wrapper/xpugi.h"

#include <pugixml.hpp>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace qorinet_api {

namespace library_file_keys_detail {

// Each comparison is the one the library makes at that step, in the same process and locale.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool startsWithNoCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() && ::strncasecmp(text.data(), start.data(), start.size()) == 0;
}

bool sameLetter(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// A level of the target: its text less the trailing digits, and their value when there are any.
struct Level {
    std::string_view text;
    std::optional<int32_t> number;
};

// Nothing when the digits do not fit in an int32: the library knows no such target.
std::optional<Level> levelOf(std::string_view written)
{
    size_t start = written.size();
    while (start > 0 && written[start - 1] >= '0' && written[start - 1] <= '9')
        --start;
    Level level {written.substr(0, start), std::nullopt};
    if (start == written.size())
        return level;
    int64_t value = 0;
    for (const char digit : written.substr(start)) {
        value = value * 10 + (digit - '0');
        if (value > INT32_MAX)
            return std::nullopt;
    }
    level.number = static_cast<int32_t>(value);
    return level;
}

const LibraryFileKey* keyOf(LibraryFileKey::Table table, std::string_view name)
{
    const auto key = std::find_if(std::begin(kLibraryFileKeys), std::end(kLibraryFileKeys),
                                  [&](const LibraryFileKey& k) { return k.table == table && equalsNoCase(name, k.name); });
    return key == std::end(kLibraryFileKeys) ? nullptr : key;
}

std::string_view upToZero(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

// The board an entry of the simulated boards' definitions defines, as the library's reader takes
// its name: "IDDEMO" the virtual board's (128), else "ID" and a decimal number with an optional
// sign, read as far as its digits go; none for an entry the reader passes over.
std::optional<size_t> simulatedBoardOf(const char* name)
{
    constexpr size_t kVirtualBoard = 128;
    if (std::strcmp(name, "IDDEMO") == 0)
        return kVirtualBoard;
    if (name[0] != 'I' || name[1] != 'D')
        return std::nullopt;
    const char* at = name + 2;
    const bool negative = *at == '-';
    if (*at == '+' || *at == '-')
        ++at;
    if (*at < '0' || *at > '9')
        return std::nullopt;
    size_t board = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        board = board * 10 + static_cast<size_t>(*at - '0');
        if (board >= kVirtualBoard)
            return std::nullopt;
    }
    // "-0" is board 0; any other negative number no board.
    return negative && board != 0 ? std::nullopt : std::optional<size_t>(board);
}

// Whether a board the definitions define takes one of the elements' texts as its data file.
bool definesDataFile(std::string_view definitions, const std::array<const char*, 2>& elements)
{
    const std::string text(upToZero(definitions));
    pugi::xml_document document;
    if (!document.load_string(text.c_str()) || !document.document_element())
        return false;
    std::array<bool, 129> namesFile {};
    for (const pugi::xml_node entry : document.document_element().children()) {
        const std::optional<size_t> board =
            entry.type() == pugi::node_element ? simulatedBoardOf(entry.name()) : std::nullopt;
        if (!board)
            continue;
        namesFile[*board] = std::any_of(elements.begin(), elements.end(), [&entry](const char* element) {
            return element != nullptr && !xpugi::getDeepText(entry.child(element)).empty();
        });
    }
    return std::find(namesFile.begin(), namesFile.end(), true) != namesFile.end();
}

// The configuration group: what the written item text has beyond the letters it shares with the
// keyword, compared from its start; none when the keyword is not shorter.
std::string_view groupOf(std::string_view written, std::string_view keyword)
{
    if (keyword.size() >= written.size())
        return {};
    size_t same = 0;
    while (same < keyword.size() && sameLetter(keyword[same], written[same]))
        ++same;
    return written.substr(same);
}

// The key a set of this target and item reaches, read as the library reads them.
const LibraryFileKey* reachedKey(std::string_view target, std::string_view item)
{
    target = upToZero(target);
    item = upToZero(item);
    const size_t slash = target.find('/');
    if (slash == std::string_view::npos)
        return nullptr;
    const std::optional<Level> board = levelOf(target.substr(0, slash));
    const std::optional<Level> part = levelOf(target.substr(slash + 1));
    // "driver" takes no number, and each of its item keywords is a text of its own.
    if (!board || !part || board->number || !equalsNoCase(board->text, "driver"))
        return nullptr;
    if (equalsNoCase(part->text, "api"))
        return keyOf(LibraryFileKey::Table::Information, item);

    std::string_view keyword;
    if (equalsNoCase(part->text, "api/config"))
        keyword = "api/config";
    else if (startsWithNoCase(part->text, "api/config/"))
        keyword = "api/config/*";
    else
        return nullptr;
    if (equalsNoCase(item, "Definition") || equalsNoCase(item, "Listing"))
        return nullptr;
    // A number behind a keyword that takes none stays in the written text.
    std::string written(part->text);
    if (part->number)
        written += std::to_string(*part->number);
    std::string key(groupOf(written, keyword));
    key += '/';
    key += item;
    return keyOf(LibraryFileKey::Table::Configuration, key);
}

} // namespace library_file_keys_detail

bool setsLibraryFileKey(std::string_view target, std::string_view item)
{
    return library_file_keys_detail::reachedKey(target, item) != nullptr;
}

bool setNamesLibraryFile(std::string_view target, std::string_view item, std::string_view value)
{
    using namespace library_file_keys_detail;
    const LibraryFileKey* key = reachedKey(target, item);
    if (key == nullptr)
        return false;
    return key->fileElements[0] == nullptr || definesDataFile(value, key->fileElements);
}

} // namespace qorinet_api
