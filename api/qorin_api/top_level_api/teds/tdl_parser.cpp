/*
 * Reads template texts by recursive descent with one token of lookahead: token_ is the next unread
 * token, and the grammar methods test it, consume it through expect() and its relatives, and build
 * nodes. Finished nodes go straight to the template or into the innermost open container on the
 * containers_ stack; a container joins its parent only when it closes. A mismatch throws
 * SyntaxErrorFound, which parse() turns into its result, leaving the completed templates in the
 * context.
 */
#include "qorin_api/top_level_api/teds/tdl_parser.h"

#include "qorin_api/top_level_api/teds/tdl_property.h"
#include "uni/api_support/conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace teds::tdl {

namespace {

struct SyntaxErrorFound {};

// The decimal number at the start of the text, as far as it goes; saturated.
int64_t leadingDecimalOf(std::string_view text)
{
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        at = 1;
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const int digit = text[at] - '0';
        // Tested before multiplying, so the sum cannot overflow. With value 922337203685477580 a
        // digit 7 still fits and gives the int64 maximum, while a digit 8 saturates at once.
        if (value > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int32_t toInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// As a C cast of the int would: -1 becomes the largest value.
uint32_t toUInt32(int64_t value)
{
    // The clamp to the signed range comes first, so 3000000000 ends as 2147483647 although it
    // would fit the result type.
    return static_cast<uint32_t>(toInt32(value));
}

double doubleOf(std::string_view text)
{
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars leaves the value untouched when out of range, so the sign of the exponent tells
    // which way it went: 1e-999 gives 0, -1e999 gives minus infinity.
    if (error == std::errc::result_out_of_range) {
        const bool negative = !text.empty() && text[0] == '-';
        const std::size_t exponent = text.find_first_of("eE");
        const bool tiny = exponent != std::string_view::npos && exponent + 1 < text.size() && text[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        value = negative ? -value : value;
    }
    return value;
}

std::string trimmed(std::string_view text)
{
    const std::string_view blanks = " \t\v\f\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

constexpr std::size_t kAbstractKeywordLength = 8;

} // namespace

// The fields of one property statement, as read.
struct TdlParser::PropertyStatement {
    std::string name;
    nodes::PropertyAttribute attribute = 0;
    std::string attributeText;
    std::string description;
    nodes::AccessLevel access = 0;
    uint32_t size = 0;
    uint32_t dataType = nodes::kTypeNone;
    std::string enumerationName;
    double first = 0.0;
    double second = 0.0;
    // Optional because absent and empty differ: with all three unit members missing buildProperty
    // sets no unit, but an empty quoted label still makes a unit reference.
    std::optional<std::string> unitLabel;
    std::optional<std::string> unitName;
    std::optional<UnitNumbers> inlineUnit;
    int constantKind = 0; // the token kind of the constant; 0 without one
    std::string constant;
};

TdlParser::Result TdlParser::parse()
{
    try {
        advance();
        // Line ends and comments are skipped after a template but not before the first one. A text
        // with just the keycode line is accepted and yields no templates.
        if (!at(kTokenTemplate) && !at(kTokenValidationKeycode))
            throw SyntaxErrorFound {};
        while (at(kTokenTemplate)) {
            templateDefinition();
            while (at(kTokenEndOfLine) || at(kTokenComment))
                advance();
        }
        expect(kTokenValidationKeycode);
        integer();
        while (at(kTokenEndOfLine) || at(kTokenComment))
            advance();
        expect(kTokenEnd);
        return Accepted;
    } catch (const SyntaxErrorFound&) {
        // The throw skipped the pop() calls, so containers may still be open. Left on the stack,
        // they would receive the nodes of a later parse.
        containers_.clear();
        return SyntaxError;
    }
}

void TdlParser::advance()
{
    token_ = scanner_.next();
    // A character that belongs to no token ends the input.
    if (token_.kind == kTokenOther)
        token_ = {kTokenEnd, {}};
}

std::string_view TdlParser::expect(int kind)
{
    if (!at(kind))
        throw SyntaxErrorFound {};
    // Taken before advance() replaces token_. The view is used after the scanner has moved on, so
    // the scanner's texts must outlive its next() call.
    const std::string_view text = token_.text;
    advance();
    return text;
}

// Line ends may follow a comma, which lets a statement run over several lines. Where the item
// after the comma is optional and the line end matters, expect(',') is used instead.
void TdlParser::separator()
{
    expect(',');
    blankLines();
}

void TdlParser::blankLines()
{
    while (at(kTokenEndOfLine))
        advance();
}

int64_t TdlParser::integer()
{
    const std::string_view text = at(kTokenInteger) ? token_.text : std::string_view();
    if (text.empty() || text.size() > kMaxTdlNumberLength)
        throw SyntaxErrorFound {};
    advance();
    return leadingDecimalOf(text);
}

std::string_view TdlParser::number()
{
    if ((!at(kTokenInteger) && !at(kTokenFloat)) || token_.text.size() > kMaxTdlNumberLength)
        throw SyntaxErrorFound {};
    const std::string_view text = token_.text;
    advance();
    return text;
}

void TdlParser::templateDefinition()
{
    expect(kTokenTemplate);
    context_.current = std::make_unique<Template>();
    // Read one by one into locals, because the order of evaluation of function arguments is
    // unspecified and these calls consume tokens.
    const int64_t manufacturer = integer();
    separator();
    const int64_t width = integer();
    separator();
    const int64_t id = integer();
    // Not separator(): the name may be missing, as in "TEMPLATE 83, 8, 5,", and the line end after
    // the comma must remain for the expect() below.
    expect(',');
    std::string name;
    if (at(kTokenString))
        name = std::string(expect(kTokenString));
    expect(kTokenEndOfLine);
    blankLines();
    context_.current->setHeader(toInt32(manufacturer), toUInt32(width), toInt32(id), std::move(name));
    statementList();
    expect(kTokenEndTemplate);
    context_.completed.push_back(std::move(context_.current));
}

// Ends at the first token that starts no statement, without consuming it; the caller then demands
// its own closing keyword, so an unknown statement surfaces there as a syntax error.
void TdlParser::statementList()
{
    while (statement())
        blankLines();
}

bool TdlParser::statement()
{
    switch (token_.kind) {
    case kTokenAbstractLine: {
        const std::string text = trimmed(token_.text.substr(kAbstractKeywordLength));
        advance();
        expect(kTokenEndOfLine);
        // Abstract, align, unit and spacing nodes go to the template even when written inside a
        // CASE. They are therefore added before the enclosing select, which is added only when it
        // closes.
        attachToTemplate(std::make_unique<nodes::Abstract>(text));
        return true;
    }
    case kTokenAlign:
        advance();
        attachToTemplate(std::make_unique<nodes::Align>(toUInt32(integer())));
        return true;
    case kTokenComment:
        advance();
        return true;
    case kTokenEnumerate:
        enumeration();
        return true;
    case kTokenPhysicalUnit: {
        advance();
        std::string name(expect(kTokenString));
        separator();
        const UnitNumbers numbers = unitList();
        attachToTemplate(std::make_unique<nodes::PhysicalUnit>(std::move(name), numbers));
        return true;
    }
    case kTokenPropertyName:
        property();
        return true;
    case kTokenSelectCase:
        selectCase();
        return true;
    case kTokenStructArray:
        structArray();
        return true;
    case kTokenSpacing:
        advance();
        attachToTemplate(std::make_unique<nodes::Spacing>());
        return true;
    case kTokenTdlVersionNumber:
        advance();
        context_.current->setVersionNumber(toInt32(integer()));
        return true;
    case kTokenUgid: {
        advance();
        std::string first(expect(kTokenString));
        separator();
        std::string second(expect(kTokenString));
        attachToContainer(std::make_unique<nodes::UGId>(std::move(first), std::move(second)));
        return true;
    }
    default:
        return false;
    }
}

void TdlParser::enumeration()
{
    advance();
    auto created = std::make_unique<nodes::Enum>(std::string(expect(kTokenIdentifier)));
    nodes::Enum& values = *created;
    // Attached while still empty; only the pointer moves, so the reference stays good for the
    // entries added below as long as the new owner keeps the node.
    attachToContainer(std::move(created));
    do {
        separator();
        if (at(kTokenString) || at(kTokenIdentifier))
            values.addText(std::string(expect(token_.kind)));
        else
            values.addNumber(doubleOf(number()));
    } while (at(','));
}

UnitNumbers TdlParser::unitList()
{
    expect('(');
    blankLines();
    UnitNumbers numbers;
    for (std::size_t i = 0; i < 12; ++i) {
        if (i != 0)
            separator();
        const std::string_view text = number();
        // Position 0 is the kind, 10 the scale and 11 the offset; the exponents fill 1 to 9, which
        // needs an array of nine. Kind and exponents keep just the leading digits, so "-2.5"
        // counts as -2.
        if (i == 0)
            numbers.kind = toUInt32(leadingDecimalOf(text));
        else if (i <= numbers.exponents.size())
            numbers.exponents[i - 1] = toInt32(leadingDecimalOf(text));
        else if (i == 10)
            numbers.scale = doubleOf(text);
        else
            numbers.offset = doubleOf(text);
    }
    blankLines();
    expect(')');
    return numbers;
}

nodes::AccessLevel TdlParser::access()
{
    switch (token_.kind) {
    case kTokenId:
        advance();
        return 0;
    case kTokenCal:
        advance();
        return 1;
    case kTokenUsr:
        advance();
        return 2;
    // A missing level counts as 0 and consumes nothing. The caller's separator() then finds the
    // comma, or refuses a word that is no level.
    default:
        return 0;
    }
}

void TdlParser::property()
{
    PropertyStatement p;
    p.name = std::string(expect(kTokenPropertyName).substr(1));
    if (at('[')) {
        advance();
        // The order is significant: the attribute value is the position plus one, so kTokenDefault
        // gives 1 and kTokenFunction 6. Zero means that nothing matched yet.
        constexpr int kAttributeTokens[] = {kTokenDefault, kTokenInitialize, kTokenCtrlFunctionMask,
                                            kTokenReadWrite, kTokenFunctionType, kTokenFunction};
        for (std::size_t i = 0; i < std::size(kAttributeTokens) && p.attribute == 0; ++i) {
            if (at(kAttributeTokens[i]))
                p.attribute = static_cast<nodes::PropertyAttribute>(i + 1);
        }
        if (p.attribute == 0 && at(kTokenString)) {
            p.attribute = nodes::kAttributeText;
            p.attributeText = std::string(token_.text);
        }
        if (p.attribute == 0)
            throw SyntaxErrorFound {};
        advance();
        expect(']');
        blankLines();
    }
    separator();
    if (at(kTokenString)) {
        p.description = std::string(expect(kTokenString));
    } else if (at(kTokenPropertyName)) {
        // A description may also refer to another property with a bracketed string; that form is
        // checked and skipped, and the description stays empty.
        advance();
        expect('[');
        expect(kTokenString);
        expect(']');
    }
    separator();
    p.access = access();
    separator();
    p.size = toUInt32(integer());
    separator();
    constexpr std::pair<int, uint32_t> kPlainTypes[] = {
        {kTokenUnInt, nodes::kTypeUnInt},     {kTokenChr5, nodes::kTypeChr5},         {kTokenDate, nodes::kTypeDate},
        {kTokenAscii, nodes::kTypeAscii},     {kTokenString5, nodes::kTypeString5},   {kTokenString7, nodes::kTypeString7},
        {kTokenString16, nodes::kTypeString16}, {kTokenSingle, nodes::kTypeSingle}, {kTokenUnicode, nodes::kTypeUnicode},
        {kTokenBitDigit, nodes::kTypeBitDigit}, {kTokenBitBin, nodes::kTypeBitBin},
    };
    for (const auto& [kind, type] : kPlainTypes) {
        if (at(kind))
            p.dataType = type;
    }
    if (p.dataType != nodes::kTypeNone) {
        advance();
    } else if (at(kTokenIdentifier)) {
        p.dataType = nodes::kTypeEnum;
        p.enumerationName = std::string(expect(kTokenIdentifier));
    } else if (at(kTokenConRelRes) || at(kTokenConRes)) {
        p.dataType = at(kTokenConRelRes) ? nodes::kTypeConRelRes : nodes::kTypeConRes;
        advance();
        separator();
        p.first = doubleOf(number());
        separator();
        p.second = doubleOf(number());
    } else {
        throw SyntaxErrorFound {};
    }
    separator();
    if (at(kTokenString))
        p.unitLabel = std::string(expect(kTokenString));
    // The unit after this comma is optional, so a line end here must end the property instead of
    // being skipped.
    expect(',');
    if (at(kTokenString))
        p.unitName = std::string(expect(kTokenString));
    else if (at('('))
        p.inlineUnit = unitList();
    if (at('=')) {
        advance();
        blankLines();
        constexpr int kConstantTokens[] = {kTokenHex, kTokenBinary, kTokenIdentifier, kTokenFloat, kTokenInteger,
                                           kTokenString};
        for (const int kind : kConstantTokens) {
            if (at(kind))
                p.constantKind = kind;
        }
        if (p.constantKind == 0 || ((at(kTokenFloat) || at(kTokenInteger)) && token_.text.size() > kMaxTdlNumberLength))
            throw SyntaxErrorFound {};
        p.constant = std::string(token_.text);
        advance();
    }
    attachToContainer(buildProperty(p));
}

std::unique_ptr<nodes::Node> TdlParser::buildProperty(const PropertyStatement& p)
{
    const bool numberConstant = p.constantKind == kTokenFloat || p.constantKind == kTokenInteger;
    // Enumerated properties return early: their attribute and unit parts are parsed but not passed
    // on to the node.
    if (p.dataType == nodes::kTypeEnum) {
        auto node = std::make_unique<nodes::EnumProperty>(p.name, p.description, p.access, p.size, p.enumerationName);
        uint32_t code = 0;
        if (p.constantKind == kTokenString) {
            node->setTextConstant(p.constant);
        } else if (p.constantKind == kTokenHex) {
            uni::parseHexOrDecimal32(p.constant, code, 0);
            node->setNumericConstant(code);
        } else if (numberConstant) {
            uni::parseUInt32(p.constant, code, 0);
            node->setNumericConstant(code);
        }
        return node;
    }
    auto node = std::make_unique<nodes::Property>(p.name, p.attribute, p.attributeText, p.description, p.access, p.size);
    // The two resolution types are told only whether a constant was given, not its value. A single
    // takes the value of a number constant and 0.0 for the other kinds.
    const bool hasConstant = p.constantKind != 0;
    if (p.dataType == nodes::kTypeConRelRes || p.dataType == nodes::kTypeConRes)
        node->setConstant(p.dataType, hasConstant, p.first, p.second, 0.0);
    else if (p.dataType == nodes::kTypeSingle && hasConstant)
        node->setConstant(p.dataType, true, 0.0, std::numeric_limits<double>::quiet_NaN(),
                          numberConstant ? doubleOf(p.constant) : 0.0);
    else
        node->setConstant(p.dataType, false, int32_t {0});
    if (p.inlineUnit)
        node->setInlineUnit(p.unitLabel.value_or(""), *p.inlineUnit);
    else if (p.unitName)
        node->setUnitReference(p.unitLabel.value_or(""), *p.unitName);
    else if (p.unitLabel)
        node->setUnitReference(*p.unitLabel, "");
    return node;
}

void TdlParser::selectCase()
{
    advance();
    std::string name(expect(kTokenString));
    separator();
    const nodes::AccessLevel level = access();
    separator();
    const uint32_t width = toUInt32(integer());
    push(std::make_unique<nodes::SelectCase>(std::move(name), level, width));
    // Refers to the node, not to the stack entry: nested pushes may reallocate containers_, but
    // the node stays where it is on the heap. The entry itself is looked up again through back()
    // for each case.
    auto& select = static_cast<nodes::SelectCase&>(*containers_.back().node);
    blankLines();
    while (at(kTokenCase)) {
        advance();
        std::string label(expect(kTokenString));
        separator();
        const int64_t value = integer();
        // A case the select's width cannot reach is refused.
        if (value < 0 || !select.addCase(static_cast<uint64_t>(value), std::move(label)))
            throw SyntaxErrorFound {};
        // Set before the statements are read, since attachToContainer() files members under this
        // value. Nested containers are closed by now, so back() is this select again.
        containers_.back().caseValue = static_cast<uint64_t>(value);
        blankLines();
        statementList();
        expect(kTokenEndCase);
        blankLines();
    }
    expect(kTokenEndSelect);
    pop();
}

void TdlParser::structArray()
{
    advance();
    std::string name(expect(kTokenIdentifier));
    separator();
    std::string description(expect(kTokenString));
    separator();
    const nodes::AccessLevel level = access();
    separator();
    const uint32_t countWidth = toUInt32(integer());
    push(std::make_unique<nodes::StructArray>(std::move(name), std::move(description), level, countWidth));
    blankLines();
    // Only properties and nested arrays may be members; another statement, even a comment, ends
    // the loop and fails at the closing keyword.
    while (at(kTokenPropertyName) || at(kTokenStructArray)) {
        if (at(kTokenPropertyName))
            property();
        else
            structArray();
        blankLines();
    }
    expect(kTokenEndStructArray);
    pop();
}

void TdlParser::push(std::unique_ptr<nodes::Node> container)
{
    // Runs before the members are read, so it also bounds the recursion: 16 containers can be
    // open, and the 17th is refused.
    if (containers_.size() >= kMaxTdlNesting)
        throw SyntaxErrorFound {};
    containers_.push_back({std::move(container), 0});
}

void TdlParser::pop()
{
    // Taken off the stack before it is attached; otherwise back() would still be this container
    // and it would be added to itself.
    std::unique_ptr<nodes::Node> closed = std::move(containers_.back().node);
    containers_.pop_back();
    attachToContainer(std::move(closed));
}

void TdlParser::attachToTemplate(std::unique_ptr<nodes::Node> node)
{
    context_.current->addNode(std::move(node));
}

void TdlParser::attachToContainer(std::unique_ptr<nodes::Node> node)
{
    if (containers_.empty()) {
        attachToTemplate(std::move(node));
        return;
    }
    Container& inner = containers_.back();
    // Only StructArray and SelectCase nodes are pushed, which is what makes the static_cast in the
    // other branch valid. A new kind of container needs its own branch here.
    if (auto* array = dynamic_cast<nodes::StructArray*>(inner.node.get())) {
        array->addMember(std::move(node));
    } else if (!static_cast<nodes::SelectCase&>(*inner.node).addMember(inner.caseValue, std::move(node))) {
        throw SyntaxErrorFound {};
    }
}

} // namespace teds::tdl
