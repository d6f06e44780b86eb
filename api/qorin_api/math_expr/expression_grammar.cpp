/*
 * Turns decoded formula text into an expression tree by recursive descent.
 * ExpressionGrammar::parse creates a Parser for one run; its level function descends through the
 * two-operand levels, unary and primary read prefix operators and operands, and parentheses,
 * arguments and branches lead back to level 0. Each step reports a Match, and a Hard one unwinds
 * the whole parse after the ErrorHandler has recorded the place. Scanning uses raw pointers, which
 * are translated back to iterators into the same text for errors and annotations.
 */
#include "qorin_api/math_expr/expression_grammar.h"

#include "qorin_api/math_expr/number_literal.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string_view>

namespace math_expr {

// Picks the node's text field by kind and stores the shared formula with the number of code points
// before the operand: for b in "a + b" that is 4. The iterator must point into the string held in
// formula, or the subtraction has no meaning. Kinds not listed are left untouched.
void Annotation::operator()(ast::Operand& operand, TextIterator where) const
{
    ast::PrecedingText* text = nullptr;
    switch (operand.kind()) {
    case ast::OperandKind::ChannelName:
        text = &operand.get<ast::ChannelName>().precedingText;
        break;
    case ast::OperandKind::Symbol:
        text = &operand.get<ast::Symbol>().precedingText;
        break;
    case ast::OperandKind::MeasurementHeader:
        text = &operand.get<ast::MeasurementHeader>().precedingText;
        break;
    case ast::OperandKind::VectorConstant:
        text = &operand.get<ast::VectorConstant>().precedingText;
        break;
    case ast::OperandKind::FunctionCall:
        text = &operand.get<ast::FunctionCall>().precedingText;
        break;
    default:
        return;
    }
    *text = ast::PrecedingText(formula, static_cast<std::size_t>(where - formulaStart));
}

namespace parser {

bool Skipper::isWhiteSpace(char32_t c) noexcept
{
    // Up to 0x20, the range from tab to carriage return and the space count; the other control
    // characters do not.
    if (c <= 0x20)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

TextIterator Skipper::skip(TextIterator first, TextIterator last) const
{
    return std::find_if_not(first, last, isWhiteSpace);
}

namespace {

using ast::Optoken;

// One spelling of an operator and its token. Spellings are compared exactly, so "or" and "OR"
// match but "Or" does not.
struct OperatorEntry {
    std::u32string_view text;
    Optoken token;
};

constexpr OperatorEntry logicalOrOperators[] = {{U"or", Optoken::Or}, {U"OR", Optoken::Or}};
constexpr OperatorEntry logicalAndOperators[] = {{U"and", Optoken::And}, {U"AND", Optoken::And}};
constexpr OperatorEntry equalityOperators[] = {{U"==", Optoken::Equal},
                                               {U"!=", Optoken::NotEqual}};
constexpr OperatorEntry relationalOperators[] = {{U"<", Optoken::Less},
                                                 {U"<=", Optoken::LessEqual},
                                                 {U">", Optoken::Greater},
                                                 {U">=", Optoken::GreaterEqual}};
constexpr OperatorEntry additiveOperators[] = {{U"+", Optoken::Plus}, {U"-", Optoken::Minus}};
constexpr OperatorEntry multiplicativeOperators[] = {{U"*", Optoken::Multiply},
                                                     {U"/", Optoken::Divide}};
constexpr OperatorEntry unaryOperators[] = {{U"+", Optoken::Positive},
                                            {U"-", Optoken::Negative},
                                            {U"not", Optoken::Not},
                                            {U"NOT", Optoken::Not}};

// Two-operand levels, loosest first. A word operator must be followed by a terminal token or
// the end of the text; a symbol operator needs no boundary.
struct Level {
    std::span<const OperatorEntry> operators;
    bool wordOperators;
};

// The position in this table is the level number that Parser::level works with, so reordering the
// rows changes precedence.
constexpr Level levels[] = {
    {logicalOrOperators, true},  {logicalAndOperators, true}, {equalityOperators, false},
    {relationalOperators, false}, {additiveOperators, false}, {multiplicativeOperators, false},
};
constexpr std::size_t levelCount = std::size(levels);

// Words that are no names when they stand alone and that may not directly follow a number.
constexpr std::u32string_view keywords[] = {U"if", U"IF", U"and", U"AND", U"or",
                                            U"OR", U"not", U"NOT", U"$"};

// Characters that end a name.
bool isTerminalToken(char32_t c)
{
    switch (c) {
    case U'=':
    case U'!':
    case U'<':
    case U'>':
    case U'+':
    case U'-':
    case U'*':
    case U'/':
    case U',':
    case U'(':
    case U')':
    case U'\'':
    case U' ':
        return true;
    default:
        return false;
    }
}

bool startsWith(const char32_t* at, const char32_t* end, std::u32string_view word)
{
    // The length test comes first so that the loop cannot read past the end.
    if (static_cast<std::size_t>(end - at) < word.size())
        return false;
    for (const char32_t c : word) {
        if (*at++ != c)
            return false;
    }
    return true;
}

// Taking the longest match makes the order of a table irrelevant: at "<= b" both "<" and "<=" fit,
// and "<=" wins. With "<" the "=" would be left standing where the operand must begin. Null means
// that no entry fits.
const OperatorEntry* longestMatch(std::span<const OperatorEntry> table, const char32_t* at,
                                  const char32_t* end)
{
    const OperatorEntry* best = nullptr;
    for (const OperatorEntry& entry : table) {
        if (startsWith(at, end, entry.text) && (!best || entry.text.size() > best->text.size()))
            best = &entry;
    }
    return best;
}

// Length of the keyword at `at`, 0 for none. No keyword is a prefix of another.
std::size_t keywordLength(const char32_t* at, const char32_t* end)
{
    for (const std::u32string_view keyword : keywords) {
        if (startsWith(at, end, keyword))
            return keyword.size();
    }
    return 0;
}

bool atBoundary(const char32_t* at, const char32_t* end)
{
    return at == end || isTerminalToken(*at);
}

// Reads decimal digits as an unsigned 64-bit number. Without a digit, or on overflow, it returns
// false and leaves both at and value unchanged.
bool readIndex(const char32_t*& at, const char32_t* end, std::uint64_t& value)
{
    const char32_t* digit = at;
    std::uint64_t result = 0;
    constexpr std::uint64_t maximum = std::numeric_limits<std::uint64_t>::max();
    for (; digit != end && *digit >= U'0' && *digit <= U'9'; ++digit) {
        const auto d = static_cast<std::uint64_t>(*digit - U'0');
        // Tests before multiplying, since unsigned overflow would wrap silently. With
        // 1844674407370955161 read so far, a next digit 5 reaches exactly the maximum and passes,
        // while a 6 is refused.
        if (result > (maximum - d) / 10)
            return false;
        result = result * 10 + d;
    }
    if (digit == at)
        return false;
    at = digit;
    value = result;
    return true;
}

// Yes: the construct was read and position_ stands right after it. No: nothing begins here and
// position_ is unchanged, though the output node may already hold empty nested Expressions. Hard:
// the error position is recorded and callers must pass the result up without trying alternatives.
enum class Match { Yes, No, Hard };

// One parse. `position_` only moves forward on success; a soft failure restores it.
class Parser {
public:
    // begin and beginIterator must denote the same character, because iteratorAt converts by
    // distance. The handler and the annotation are kept by reference and must outlive the parser.
    Parser(const char32_t* begin, const char32_t* end, TextIterator beginIterator,
           ErrorHandler& errorHandler, const Annotation& annotation)
        : begin_(begin), end_(end), position_(begin), beginIterator_(beginIterator),
          errorHandler_(errorHandler), annotation_(annotation)
    {
    }

    Match expression(ast::Expression& out) { return level(0, out); }

    const char32_t* position() const { return position_; }

private:
    const char32_t* skip(const char32_t* at) const
    {
        while (at != end_ && Skipper::isWhiteSpace(*at))
            ++at;
        return at;
    }

    TextIterator iteratorAt(const char32_t* at) const { return beginIterator_ + (at - begin_); }

    // Returns Hard so that a caller can record the place and leave in one statement.
    Match fail(const char32_t* where)
    {
        errorHandler_(iteratorAt(where));
        return Match::Hard;
    }

    void annotate(ast::Operand& operand, const char32_t* where)
    {
        annotation_(operand, iteratorAt(where));
    }

    // Reads c after white space, or fails hard where it is missing.
    bool expect(char32_t c)
    {
        // The failure is reported where the character should have stood, after the white space;
        // position_ moves just on success.
        const char32_t* at = skip(position_);
        if (at == end_ || *at != c) {
            fail(at);
            return false;
        }
        position_ = at + 1;
        return true;
    }

    const OperatorEntry* levelOperator(std::size_t index, const char32_t* at) const
    {
        const OperatorEntry* entry = longestMatch(levels[index].operators, at, end_);
        // In "a orb" the "or" is followed by a letter, so it is no operator and the text stays
        // unread. "a or(b)" passes because "(" is a terminal token.
        if (entry && levels[index].wordOperators && !atBoundary(at + entry->text.size(), end_))
            return nullptr;
        return entry;
    }

    Match levelOperand(std::size_t index, ast::Operand& out)
    {
        // The tightest level takes its operand directly; the others wrap theirs in an Expression
        // of the next level. Even a lone "3" therefore sits inside six nested Expressions, one for
        // each level.
        if (index + 1 == levelCount)
            return unary(out);
        return level(index + 1, out.emplace<ast::Expression>());
    }

    Match level(std::size_t index, ast::Expression& out)
    {
        Match match = levelOperand(index, out.first);
        if (match != Match::Yes)
            return match;
        for (;;) {
            // The white space is skipped in a local pointer, so without a following operator
            // position_ still stands right after the operand.
            const char32_t* at = skip(position_);
            const OperatorEntry* entry = levelOperator(index, at);
            if (!entry)
                return Match::Yes;
            position_ = at + entry->text.size();
            // Kept so that a missing operand is reported right behind the operator: "1 + " fails
            // at position 3, not at the end of the text.
            const char32_t* afterOperator = position_;
            // The reference stays valid while the operand is parsed, because nested levels append
            // to the lists of their own Expressions and not to this one.
            ast::Operation& operation = out.rest.emplace_back();
            operation.op = entry->token;
            match = levelOperand(index, operation.operand);
            if (match == Match::No)
                return fail(afterOperator);
            if (match == Match::Hard)
                return match;
        }
    }

    Match unary(ast::Operand& out)
    {
        // The depth is tested before it is raised, so this early return keeps the count balanced.
        // Each parenthesis, call argument or prefix operator adds one; "not not x" uses three.
        if (depth_ == ExpressionGrammar::maxNesting)
            return fail(position_);
        ++depth_;
        Match match = primary(out);
        if (match == Match::No) {
            // Only when no operand begins here: "notx" and "-3" are operands of their own.
            const char32_t* at = skip(position_);
            // No boundary test is needed after "not": had a letter followed, primary would have
            // read the whole word as a name. The operand comes from unary itself, so prefix
            // operators chain and bind tighter than "*": "-a * b" negates a first.
            if (const OperatorEntry* entry = longestMatch(unaryOperators, at, end_)) {
                position_ = at + entry->text.size();
                const char32_t* afterOperator = position_;
                ast::Unary& node = out.emplace<ast::Unary>();
                node.op = entry->token;
                match = unary(node.operand);
                if (match == Match::No)
                    match = fail(afterOperator);
            }
        }
        --depth_;
        return match;
    }

    // The end of the name at `at`, or `at` when no name begins there. A keyword standing
    // alone (followed by a terminal token or the end) is no name: "if(" and "not x" are not,
    // "iffy" and "notx" are.
    const char32_t* nameEnd(const char32_t* at) const
    {
        const std::size_t keyword = keywordLength(at, end_);
        if (keyword != 0 && atBoundary(at + keyword, end_))
            return at;
        return std::find_if(at, end_, isTerminalToken);
    }

    // The alternatives in order of trial; the first that matches wins.
    Match primary(ast::Operand& out)
    {
        const char32_t* const at = skip(position_);
        if (at == end_)
            return Match::No;

        const char32_t* afterNumber = at;
        double number = 0.0;
        // Numbers are tried before names because digits do not end a name; otherwise "12" would
        // become a symbol.
        if (readNumberLiteral(afterNumber, end_, number)) {
            // A keyword glued to a number is refused: "3and 4" fails at the "a", while "3 and 4"
            // goes on because a space comes first.
            if (keywordLength(afterNumber, end_) != 0)
                return fail(afterNumber);
            out.emplace<double>() = number;
            position_ = afterNumber;
            return Match::Yes;
        }

        const char32_t* const name = nameEnd(at);
        if (name != at) {
            // White space may stand between the name and "(", so "f (1)" is a call as well.
            const char32_t* paren = skip(name);
            if (paren != end_ && *paren == U'(') {
                ast::FunctionCall& call = out.emplace<ast::FunctionCall>();
                call.name.assign(at, name);
                position_ = paren + 1;
                // argumentList accepts zero arguments, so "f()" parses. In "f(1,)" it leaves the
                // comma unread, and expect then fails at that comma.
                if (argumentList(call.arguments) == Match::Hard || !expect(U')'))
                    return Match::Hard;
                annotate(out, at);
                return Match::Yes;
            }
        }

        // Reached for "if(" because nameEnd rejects a keyword standing alone; "iffy(" has already
        // been taken as a call. Without a "(" the word is no operand, and the code below ends in
        // No.
        if (startsWith(at, end_, U"if") || startsWith(at, end_, U"IF")) {
            const char32_t* paren = skip(at + 2);
            if (paren != end_ && *paren == U'(') {
                position_ = paren + 1;
                return conditional(out.emplace<ast::IfExpression>());
            }
        }

        Match match = Match::No;
        // "$" and "[" do not end a name, so nameEnd may have found one starting there. Their cases
        // precede the symbol branch, which would otherwise swallow headers and vectors.
        switch (*at) {
        case U'\'':
            match = channelName(out.emplace<ast::ChannelName>(), at);
            break;
        case U'$':
            match = measurementHeader(out.emplace<ast::MeasurementHeader>(), at);
            break;
        case U'[':
            match = vectorConstant(out.emplace<ast::VectorConstant>(), at);
            break;
        default:
            if (name != at) {
                out.emplace<ast::Symbol>().name.assign(at, name);
                position_ = name;
                match = Match::Yes;
            } else if (*at == U'(') {
                position_ = at + 1;
                match = requiredExpression(out.emplace<ast::Expression>());
                if (match == Match::Yes && !expect(U')'))
                    match = Match::Hard;
            }
            break;
        }
        // Runs after the operand is built, because the annotation looks at the node's final kind.
        // A parenthesized expression passes through unchanged.
        if (match == Match::Yes)
            annotate(out, at);
        return match;
    }

    // An expression that must follow: missing, it fails hard right after what came before.
    Match requiredExpression(ast::Expression& out)
    {
        const Match match = expression(out);
        return match == Match::No ? fail(position_) : match;
    }

    // Zero or more expressions separated by ","; a "," without an expression after it is
    // left unread.
    Match argumentList(std::vector<ast::Expression>& arguments)
    {
        for (;;) {
            // Remembers the place before the comma, so that a comma without an expression after it
            // can be given back.
            const char32_t* before = position_;
            if (!arguments.empty()) {
                const char32_t* comma = skip(position_);
                if (comma == end_ || *comma != U',')
                    return Match::Yes;
                position_ = comma + 1;
            }
            // The slot is added before parsing and removed again on No, so the list holds just
            // arguments that were read.
            const Match match = expression(arguments.emplace_back());
            if (match == Match::Hard)
                return match;
            if (match == Match::No) {
                arguments.pop_back();
                position_ = before;
                return Match::Yes;
            }
        }
    }

    Match conditional(ast::IfExpression& out)
    {
        // Entered right after the "(". A comma is demanded before the second and third part, and
        // all three must be present: "if(a, b)" fails at the ")", where the second comma should
        // be.
        for (ast::Expression* part : {&out.condition, &out.thenBranch, &out.elseBranch}) {
            if (part != &out.condition && !expect(U','))
                return Match::Hard;
            if (requiredExpression(*part) != Match::Yes)
                return Match::Hard;
        }
        return expect(U')') ? Match::Yes : Match::Hard;
    }

    Match channelName(ast::ChannelName& out, const char32_t* quote)
    {
        // White space right after the opening quote is skipped; the rest is the name.
        const char32_t* const textStart = skip(quote + 1);
        // The next quote closes the name; there is no escape for one inside it. White space before
        // the closing quote stays in the name. A blank name fails at the closing quote, an
        // unclosed one at the end of the text.
        const char32_t* const textEnd = std::find(textStart, end_, U'\'');
        if (textEnd == textStart || textEnd == end_)
            return fail(textEnd);
        out.name.assign(textStart, textEnd);
        position_ = textEnd + 1;

        const char32_t* bracket = skip(position_);
        if (bracket == end_ || *bracket != U'[')
            return Match::Yes;
        // Once the "[" is read an index list must follow, so "'a'[]" fails instead of counting as
        // a reference without indices.
        position_ = bracket + 1;
        return bracketedList(out.indices, U':', readIndex);
    }

    Match measurementHeader(ast::MeasurementHeader& out, const char32_t* dollar)
    {
        position_ = dollar + 1;
        if (!expect(U'{'))
            return Match::Hard;
        // The name runs up to "}"; a "{" or "$" inside it fails at that character, and so does an
        // empty name at the "}". White space is allowed between "$" and "{" and is dropped before
        // the name, but kept after it.
        const char32_t* const textStart = skip(position_);
        const char32_t* const textEnd = std::find_if(
            textStart, end_, [](char32_t c) { return c == U'{' || c == U'}' || c == U'$'; });
        if (textEnd == textStart || textEnd == end_ || *textEnd != U'}')
            return fail(textEnd);
        out.name.assign(textStart, textEnd);
        position_ = textEnd + 1;
        return Match::Yes;
    }

    Match vectorConstant(ast::VectorConstant& out, const char32_t* bracket)
    {
        position_ = bracket + 1;
        // Items are number literals, not expressions, so names and calls are refused inside a
        // vector.
        return bracketedList(out.values, U',', readNumberLiteral);
    }

    // After "[": one or more items separated by `separator` (white space around each), then
    // "]". A missing first item fails right after the "["; a separator without an item
    // after it is left unread, and then the "]" is missing.
    template <class T>
    Match bracketedList(std::vector<T>& items, char32_t separator,
                        bool (*readItem)(const char32_t*&, const char32_t*, T&))
    {
        T item{};
        const char32_t* at = skip(position_);
        if (!readItem(at, end_, item))
            return fail(position_);
        for (;;) {
            items.push_back(item);
            // position_ follows just after an item has been read, while at runs ahead over the
            // separator. In "[1,]" it therefore still stands before the comma, and the missing "]"
            // is reported there.
            position_ = at;
            const char32_t* next = skip(position_);
            if (next == end_ || *next != separator)
                break;
            at = skip(next + 1);
            if (!readItem(at, end_, item))
                break;
        }
        return expect(U']') ? Match::Yes : Match::Hard;
    }

    const char32_t* const begin_;
    const char32_t* const end_;
    // Next character to read. Helpers look ahead with local pointers and write it back when they
    // accept something.
    const char32_t* position_;
    const TextIterator beginIterator_;
    ErrorHandler& errorHandler_;
    const Annotation& annotation_;
    // Number of unary calls in progress, limited by maxNesting.
    int depth_ = 0;
};

} // namespace

bool ExpressionGrammar::parse(TextIterator& first, TextIterator last, ast::Expression& expression,
                              const Skipper&) const
{
    const char32_t* begin = std::to_address(first);
    const char32_t* end = begin + (last - first);
    Parser parser(begin, end, first, errorHandler_, annotation_);
    // Starts from an empty tree, since level appends operations and would otherwise extend those
    // of a reused one.
    expression = ast::Expression{};
    // No and Hard both give false; they differ in the error handler, whose failed flag is set by
    // this run just for Hard.
    if (parser.expression(expression) != Match::Yes)
        return false;
    // Success does not mean that the whole text was read: for "a b" the iterator stops after the
    // "a", and the caller has to judge what remains.
    first += parser.position() - begin;
    return true;
}

} // namespace parser
} // namespace math_expr
