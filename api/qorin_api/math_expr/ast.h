#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Syntax tree of math_expr formulas. Names and texts are UTF-32, one char32_t per code point.
namespace math_expr::ast {

// The evaluator switches on these numbers: never renumber.
enum class Optoken : int {
    Plus = 0,
    Minus = 1,
    Multiply = 2,
    Divide = 3,
    Positive = 4,
    Negative = 5,
    Not = 6,
    Equal = 7,
    NotEqual = 8,
    Less = 9,
    LessEqual = 10,
    Greater = 11,
    GreaterEqual = 12,
    And = 13,
    Or = 14,
    // No written form: only trees built by code carry these.
    Abs = 15,
    Sqrt = 16,
    Min = 17,
    Max = 18,
};

struct Nil {
    bool operator==(const Nil&) const = default;
};

// The formula text in front of a node, leading white space of the node excluded; its length is
// the node's offset in code points. Kept as a length into the formula text, which all nodes of
// one parse share (a copy per node would make memory grow with the square of the formula's
// length); the text is built only when asked for. Empty in trees built by code.
class PrecedingText {
public:
    PrecedingText() = default;
    // A text of its own, for trees built by code.
    explicit PrecedingText(std::u32string_view text)
        : formula_(std::make_shared<const std::u32string>(text)), length_(text.size())
    {
    }
    PrecedingText(std::shared_ptr<const std::u32string> formula, std::size_t length)
        : formula_(std::move(formula)), length_(length)
    {
    }

    std::size_t size() const noexcept { return length_; }
    bool empty() const noexcept { return length_ == 0; }
    std::u32string_view view() const noexcept
    {
        return formula_ ? std::u32string_view(formula_->data(), length_) : std::u32string_view();
    }
    std::u32string str() const { return std::u32string(view()); }

    friend bool operator==(const PrecedingText& a, const PrecedingText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const PrecedingText& a, std::u32string_view b) noexcept { return a.view() == b; }

private:
    std::shared_ptr<const std::u32string> formula_;
    std::size_t length_ = 0;
};

struct ChannelName {
    PrecedingText precedingText;
    std::u32string name;
    std::vector<std::uint64_t> indices;
    bool operator==(const ChannelName&) const = default;
};

struct Symbol {
    PrecedingText precedingText;
    std::u32string name;
    bool operator==(const Symbol&) const = default;
};

struct MeasurementHeader {
    PrecedingText precedingText;
    std::u32string name;
    bool operator==(const MeasurementHeader&) const = default;
};

struct VectorConstant {
    PrecedingText precedingText;
    std::vector<double> values;
    bool operator==(const VectorConstant&) const = default;
};

struct Unary;
struct FunctionCall;
struct IfExpression;
struct Expression;

// Position of each alternative in Operand: the node kind the evaluator dispatches on.
enum class OperandKind : std::size_t {
    Nil = 0,
    Number = 1,
    ChannelName = 2,
    Symbol = 3,
    MeasurementHeader = 4,
    VectorConstant = 5,
    Unary = 6,
    FunctionCall = 7,
    IfExpression = 8,
    Expression = 9,
};

namespace detail {

// One owned heap node, copied deeply. Only an Operand holds it, and an Operand never
// exposes a moved-from (empty) box.
template <class T>
class Boxed {
public:
    Boxed() : node_(std::make_unique<T>()) {}
    explicit Boxed(T&& node) : node_(std::make_unique<T>(std::move(node))) {}
    Boxed(const Boxed& other) : node_(std::make_unique<T>(*other.node_)) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other)
    {
        // Copy first: other may live inside the node this box is about to release.
        Boxed copy(other);
        node_.swap(copy.node_);
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    ~Boxed() = default;

    T& get() { return *node_; }
    const T& get() const { return *node_; }

    friend bool operator==(const Boxed& a, const Boxed& b) { return a.get() == b.get(); }

private:
    std::unique_ptr<T> node_;
};

template <class T>
constexpr bool isRecursive = std::is_same_v<T, Unary> || std::is_same_v<T, FunctionCall> ||
                             std::is_same_v<T, IfExpression> || std::is_same_v<T, Expression>;

// How an Operand stores a node of kind T.
template <class T>
using Stored = std::conditional_t<isRecursive<T>, Boxed<T>, T>;

template <class T>
T& unbox(T& node)
{
    return node;
}
template <class T>
const T& unbox(const T& node)
{
    return node;
}
template <class T>
T& unbox(Boxed<T>& box)
{
    return box.get();
}
template <class T>
const T& unbox(const Boxed<T>& box)
{
    return box.get();
}

} // namespace detail

// A tagged union of ten node kinds; default-constructed it is Nil. The last four kinds are
// recursive and live on the heap, one node per operand, deep-copied with it. A moved-from
// operand is Nil. Assigning an operand from one of its own sub-trees is safe.
class Operand {
public:
    Operand() noexcept = default;
    Operand(Nil) noexcept {}
    Operand(double number) noexcept : value_(number) {}
    Operand(ChannelName node) : value_(std::move(node)) {}
    Operand(Symbol node) : value_(std::move(node)) {}
    Operand(MeasurementHeader node) : value_(std::move(node)) {}
    Operand(VectorConstant node) : value_(std::move(node)) {}
    Operand(Unary node);
    Operand(FunctionCall node);
    Operand(IfExpression node);
    Operand(Expression node);

    Operand(const Operand& other);
    Operand(Operand&& other) noexcept;
    Operand& operator=(const Operand& other);
    Operand& operator=(Operand&& other) noexcept;
    ~Operand();

    OperandKind kind() const noexcept { return static_cast<OperandKind>(value_.index()); }

    template <class T>
    bool is() const noexcept
    {
        return std::holds_alternative<detail::Stored<T>>(value_);
    }

    // The node of kind T; std::bad_variant_access for another kind.
    template <class T>
    T& get();
    template <class T>
    const T& get() const;

    // The node of kind T, or null for another kind.
    template <class T>
    T* getIf() noexcept;
    template <class T>
    const T* getIf() const noexcept;

    // Replaces the content by a default node of kind T and returns it.
    template <class T>
    T& emplace();

    bool operator==(const Operand& other) const;

private:
    using Storage = std::variant<Nil,
                                 double,
                                 ChannelName,
                                 Symbol,
                                 MeasurementHeader,
                                 VectorConstant,
                                 detail::Boxed<Unary>,
                                 detail::Boxed<FunctionCall>,
                                 detail::Boxed<IfExpression>,
                                 detail::Boxed<Expression>>;

    Storage value_;
};

struct Operation {
    Optoken op = Optoken::Plus;
    Operand operand;
    bool operator==(const Operation&) const = default;
};

// A left-to-right chain: first, then each operation applied to the value so far.
struct Expression {
    Operand first;
    std::vector<Operation> rest;
    bool operator==(const Expression&) const = default;
};

struct Unary {
    Optoken op = Optoken::Positive;
    Operand operand;
    bool operator==(const Unary&) const = default;
};

struct FunctionCall {
    PrecedingText precedingText;
    std::u32string name;
    std::vector<Expression> arguments;
    bool operator==(const FunctionCall&) const = default;
};

struct IfExpression {
    Expression condition;
    Expression thenBranch;
    Expression elseBranch;
    bool operator==(const IfExpression&) const = default;
};

// The root of a parsed formula.
struct Formula : Expression {
    bool operator==(const Formula&) const = default;
};

// Members that need the recursive node types complete.

inline Operand::Operand(Unary node) : value_(detail::Boxed<Unary>(std::move(node))) {}
inline Operand::Operand(FunctionCall node) : value_(detail::Boxed<FunctionCall>(std::move(node))) {}
inline Operand::Operand(IfExpression node) : value_(detail::Boxed<IfExpression>(std::move(node))) {}
inline Operand::Operand(Expression node) : value_(detail::Boxed<Expression>(std::move(node))) {}

inline Operand::Operand(const Operand& other) = default;

inline Operand::Operand(Operand&& other) noexcept : value_(std::move(other.value_))
{
    other.value_.emplace<Nil>();
}

inline Operand& Operand::operator=(const Operand& other)
{
    if (this != &other) {
        // other may be a sub-tree of this: copy it before the old content is released.
        Storage copy(other.value_);
        value_ = std::move(copy);
    }
    return *this;
}

inline Operand& Operand::operator=(Operand&& other) noexcept
{
    if (this != &other) {
        Storage taken(std::move(other.value_));
        other.value_.emplace<Nil>();
        value_ = std::move(taken);
    }
    return *this;
}

inline Operand::~Operand() = default;

template <class T>
T& Operand::get()
{
    return detail::unbox(std::get<detail::Stored<T>>(value_));
}

template <class T>
const T& Operand::get() const
{
    return detail::unbox(std::get<detail::Stored<T>>(value_));
}

template <class T>
T* Operand::getIf() noexcept
{
    auto* stored = std::get_if<detail::Stored<T>>(&value_);
    return stored ? &detail::unbox(*stored) : nullptr;
}

template <class T>
const T* Operand::getIf() const noexcept
{
    const auto* stored = std::get_if<detail::Stored<T>>(&value_);
    return stored ? &detail::unbox(*stored) : nullptr;
}

template <class T>
T& Operand::emplace()
{
    return detail::unbox(value_.emplace<detail::Stored<T>>());
}

inline bool Operand::operator==(const Operand& other) const
{
    return value_ == other.value_;
}

} // namespace math_expr::ast
