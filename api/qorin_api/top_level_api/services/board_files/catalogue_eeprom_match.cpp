/*
 * Compares a candidate EEPROM document with the catalogue's and tells the first place where the
 * two depart. firstDeparture checks the roots and then works through a stack of matched element
 * pairs. For each pair, matchChildren demands the same children in the same order, checks the
 * values of the leaves through valueProblem and puts the children that have elements of their own
 * on the stack. The EepromReading passed along says which paths hold words, counts or identity,
 * and which extra root element is tolerated.
 */
#include "qorin_api/top_level_api/services/board_files/catalogue_eeprom_match.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace catalogue_eeprom_match {

// A value quoted in a log line: a document may hold texts of any length.
constexpr size_t kQuotedLength = 40;

// A text of 41 characters is cut to its first 40 and followed by its full length, so the log still
// shows that something was left out.
std::string quoted(std::string_view text)
{
    if (text.size() <= kQuotedLength)
        return fmt::format("\"{}\"", text);
    return fmt::format("\"{}...\" ({} characters)", text.substr(0, kQuotedLength), text.size());
}

// The answer is a view into the given text and is valid only as long as that text is. A text of
// nothing but white space gives an empty view.
std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// An element named Source directly below the root is ignored in both documents; deeper down the
// name has no special meaning.
bool isElement(const pugi::xml_node& node, bool atRoot)
{
    return node.type() == pugi::node_element && !(atRoot && std::strcmp(node.name(), "Source") == 0);
}

bool hasElements(const pugi::xml_node& node)
{
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element)
            return true;
    return false;
}

// What tells an element apart from its siblings: its name and its attributes, in name order.
std::string keyOf(const pugi::xml_node& element)
{
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    for (const pugi::xml_attribute& attribute : element.attributes())
        attributes.emplace_back(attribute.name(), attribute.value());
    // Sorting makes the order in which a document writes its attributes irrelevant.
    std::sort(attributes.begin(), attributes.end());
    std::string key = element.name();
    for (const auto& [name, value] : attributes)
        key.append(1, '\0').append(name).append(1, '\0').append(value);
    return key;
}

// The element as a log names it: its name with its attributes.
std::string shown(const pugi::xml_node& element)
{
    std::string text = element.name();
    for (const pugi::xml_attribute& attribute : element.attributes())
        text += fmt::format("[@{}={}]", attribute.name(), quoted(attribute.value()));
    return text;
}

bool listed(std::span<const char* const> paths, std::string_view path)
{
    // The view on one side makes this a comparison of the characters, not of the pointers.
    return std::any_of(paths.begin(), paths.end(), [path](const char* listedPath) { return path == listedPath; });
}

std::optional<long long> wholeNumber(std::string_view text)
{
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number. "4x" and "+4" are refused, as is a number too large for
    // the type; "-4" is read.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A number with the unit written after it; none for a text that does not start with a number.
struct Quantity {
    double value;
    // Points into the text that was read, so the text has to outlive the quantity.
    std::string_view unit;
};

std::optional<Quantity> quantityOf(std::string_view text)
{
    // The readers scan numbers as "%f" does, which takes a leading "+" as from_chars does not.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // No number at the start. Only this case gives no quantity; a number that is too large goes on
    // as infinity and is turned down by the finite check on the candidate.
    if (end == text.data())
        return std::nullopt;
    // Out of range is no number the readers can hold.
    if (error != std::errc())
        value = std::numeric_limits<double>::infinity();
    // What follows the number is the unit, without the blanks around it: "2.5 mV" gives 2.5 and
    // "mV", and "2.5" gives an empty unit.
    return Quantity {value, trimmed(std::string_view(end, static_cast<size_t>(text.data() + text.size() - end)))};
}

// What is wrong with the value of a leaf, the catalogue's beside the candidate's; empty when
// nothing is.
std::string valueProblem(const pugi::xml_node& catalogue, const pugi::xml_node& candidate, std::string_view path,
                         std::string_view parent, const EepromReading& reading)
{
    if (hasElements(candidate))
        return "holds elements where the catalogue's document has a value";
    const std::string_view own = trimmed(catalogue.text().get());
    const std::string_view value = trimmed(candidate.text().get());
    // Only the form is checked here. A word that differs from the catalogue's is no problem.
    if (listed(reading.identity, path) || listed(reading.words, path))
        return isEepromWord(value) ? std::string() : fmt::format("{} is no hexadecimal word of at most 8 digits", quoted(value));
    // Counts have to agree with the catalogue, but as numbers and not as text, so "04" matches
    // "4".
    if (parent == reading.countsParent && listed(reading.counts, catalogue.name())) {
        const std::optional<long long> count = wholeNumber(value);
        if (count && count == wholeNumber(own))
            return {};
        return fmt::format("{} is not the board's count {}", quoted(value), quoted(own));
    }
    const std::optional<Quantity> expected = quantityOf(own);
    // A catalogue text that does not start with a number sets no demand, and the candidate may
    // hold any text there.
    if (!expected)
        return {};
    const std::optional<Quantity> given = quantityOf(value);
    // The readers hold calibration values in single precision.
    if (!given || !std::isfinite(given->value) || std::fabs(given->value) > std::numeric_limits<float>::max())
        return fmt::format("{} is no finite number", quoted(value));
    // The number may differ from the catalogue's, but the unit has to be the same text: "1.5 mV"
    // is refused where the catalogue has "2 V".
    if (given->unit != expected->unit)
        return fmt::format("{} is not in the unit {}", quoted(value), quoted(expected->unit));
    return {};
}

// A pair of elements that the walk has matched.
struct Matched {
    pugi::xml_node catalogue;
    pugi::xml_node candidate;
    std::string path;  // names below the root, without attributes
    std::string shown; // from the root, with attributes
};

// Matches the children of one pair, or tells the first child that departs; the matched pairs
// with element children go to `next`, in reverse document order.
std::optional<EepromDeparture> matchChildren(const Matched& pair, const EepromReading& reading,
                                             std::vector<Matched>& next)
{
    // Only the root pair has an empty path, so this also switches on the special treatment of
    // Source and the carried element.
    const bool atRoot = pair.path.empty();
    const auto childPath = [&](const pugi::xml_node& child) {
        return atRoot ? std::string(child.name()) : pair.path + '/' + child.name();
    };
    const auto departure = [&](const pugi::xml_node& child, std::string problem) {
        return EepromDeparture {pair.shown + '/' + shown(child), std::move(problem),
                                listed(reading.identity, childPath(child))};
    };

    // The place of each catalogue child, by key. The candidate's children are looked up here to
    // tell unknown ones and to check their order.
    std::unordered_map<std::string, size_t> order;
    size_t position = 0;
    for (const pugi::xml_node& child : pair.catalogue.children())
        if (isElement(child, atRoot))
            order.emplace(keyOf(child), position++);
    std::unordered_map<std::string, pugi::xml_node> given;
    size_t last = 0;
    bool first = true;
    bool carried = false;
    for (const pugi::xml_node& child : pair.candidate.children()) {
        if (!isElement(child, atRoot))
            continue;
        std::string key = keyOf(child);
        const auto found = order.find(key);
        // The carried element is tolerated only below the root and only where the catalogue has no
        // such child. It may stand once, and neither its content nor its place is checked.
        if (found == order.end() && atRoot && reading.carried != nullptr &&
            std::strcmp(child.name(), reading.carried) == 0) {
            if (carried)
                return departure(child, "stands twice");
            carried = true;
            continue;
        }
        if (found == order.end())
            return departure(child, "is no element of the catalogue's document there");
        if (!given.emplace(std::move(key), child).second)
            return departure(child, "stands twice");
        // The places have to rise. For a catalogue of A, B, C and a candidate of A, C, B, C has
        // place 2 and B then has 1, so B is reported.
        if (!first && found->second < last)
            return departure(child, "stands out of the catalogue's order");
        last = found->second;
        first = false;
    }

    std::vector<Matched> children;
    // The first loop has refused what the candidate has too much; this one finds what it lacks, in
    // the catalogue's order, and compares the leaves.
    for (const pugi::xml_node& child : pair.catalogue.children()) {
        if (!isElement(child, atRoot))
            continue;
        const auto found = given.find(keyOf(child));
        if (found == given.end())
            return departure(child, "is missing");
        Matched matched {child, found->second, childPath(child), pair.shown + '/' + shown(child)};
        // The catalogue decides what is a branch. If the candidate has no elements there, its
        // children are reported as missing when the pair is taken up.
        if (hasElements(child)) {
            children.push_back(std::move(matched));
            continue;
        }
        if (std::string problem = valueProblem(child, found->second, matched.path, pair.path, reading); !problem.empty())
            return departure(child, std::move(problem));
    }
    // The caller takes pairs from the back, so the reversed order makes the first child the next
    // one visited. All leaves of a pair are checked before any deeper level.
    next.insert(next.end(), std::make_move_iterator(children.rbegin()), std::make_move_iterator(children.rend()));
    return std::nullopt;
}

} // namespace catalogue_eeprom_match

// Blanks around the word are allowed, but a "0x" prefix is not, because "x" is no hexadecimal
// digit.
bool isEepromWord(std::string_view text)
{
    const std::string_view word = catalogue_eeprom_match::trimmed(text);
    return !word.empty() && word.size() <= 8 &&
           word.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

std::optional<EepromDeparture> firstDeparture(const pugi::xml_node& catalogue, const pugi::xml_node& candidate,
                                              const EepromReading& reading)
{
    using namespace catalogue_eeprom_match;
    // The roots have to agree in name and in all attributes, whatever the attribute order.
    if (keyOf(catalogue) != keyOf(candidate))
        return EepromDeparture {'/' + shown(candidate), fmt::format("is not the catalogue's /{}", shown(catalogue)), false};
    // A list of open pairs takes the place of recursion, so a deeply nested document does not use
    // up the call stack.
    std::vector<Matched> pending {{catalogue, candidate, {}, '/' + shown(catalogue)}};
    while (!pending.empty()) {
        // The pair is moved out before the call, because matchChildren appends to the same vector
        // and could move its elements in memory.
        const Matched pair = std::move(pending.back());
        pending.pop_back();
        if (std::optional<EepromDeparture> departure = matchChildren(pair, reading, pending))
            return departure;
    }
    return std::nullopt;
}
