#pragma once
// A query over the stored library, as a small expression tree. Filters in every
// layer build these (a language, a weight class, a tag); the store compiles them
// to SQL with bound parameters, and the same tree can be evaluated in memory.
// Values never become SQL text.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

// A named placeholder ("$NAME") filled in by StorePredicate::substituting().
struct PredicateVariable {
    std::string name;
    bool operator==(const PredicateVariable&) const = default;
};

using PredicateScalar = std::variant<std::monostate /* nil */, bool, std::int64_t, double, std::string>;

using PredicateValue = std::variant<std::monostate /* nil */, bool, std::int64_t, double, std::string,
                                    std::vector<PredicateScalar> /* for IN */, PredicateVariable>;

class StorePredicate {
public:
    enum class Kind { truePredicate, falsePredicate, comparison, conjunction, disjunction, negation };

    enum class Operator {
        equal,
        notEqual,
        less,
        lessOrEqual,
        greater,
        greaterOrEqual,
        in,                   // value is a list
        beginsWith,           // text prefix, exact case
        equalCaseInsensitive, // ==[c]: Unicode case folding
        containsCaseInsensitive, // CONTAINS[cd]: case and accent folding
        beginsWithFolded,        // BEGINSWITH[cd]
        endsWithFolded,          // ENDSWITH[cd]
        equalFolded,             // ==[cd]
    };

    // How a key path that reaches a list ("languages.name", "tags.name") is tested:
    // `direct` for scalars, `any` when at least one element must match (ANY),
    // `none` when no element may match (NONE).
    enum class Quantifier { direct, any, none };

    StorePredicate() = default; // TRUEPREDICATE

    static StorePredicate truePredicate();
    static StorePredicate falsePredicate();
    static StorePredicate compare(std::string keyPath, Operator op, PredicateValue value,
                                  Quantifier quantifier = Quantifier::direct);
    static StorePredicate any(std::string keyPath, Operator op, PredicateValue value);
    static StorePredicate none(std::string keyPath, Operator op, PredicateValue value);
    static StorePredicate allOf(std::vector<StorePredicate> predicates);
    static StorePredicate anyOf(std::vector<StorePredicate> predicates);
    static StorePredicate negation(StorePredicate predicate);

    Kind kind() const { return kind_; }
    const std::string& keyPath() const { return keyPath_; }
    Operator op() const { return op_; }
    Quantifier quantifier() const { return quantifier_; }
    const PredicateValue& value() const { return value_; }
    const std::vector<StorePredicate>& subpredicates() const { return subpredicates_; }

    // Replaces every $variable by the value of that name; unknown names stay.
    StorePredicate substituting(const std::map<std::string, PredicateScalar>& variables) const;

    // A readable form in the classic predicate syntax, for logs and tests:
    // ANY languages.name == "en" AND weight > 0.3
    std::string description() const;

    // In-memory evaluation: the resolver gives every value that a key path
    // reaches on one object (one value for a scalar, the elements for a list,
    // a single integer for "list.@count").
    using KeyPathResolver = std::function<std::vector<PredicateScalar>(const std::string& keyPath)>;
    bool evaluate(const KeyPathResolver& resolve) const;

    bool operator==(const StorePredicate&) const = default;

private:
    Kind kind_ = Kind::truePredicate;
    std::string keyPath_;
    Operator op_ = Operator::equal;
    Quantifier quantifier_ = Quantifier::direct;
    PredicateValue value_;
    std::vector<StorePredicate> subpredicates_;
};

StorePredicate operator&&(StorePredicate lhs, StorePredicate rhs);
StorePredicate operator||(StorePredicate lhs, StorePredicate rhs);
StorePredicate operator!(StorePredicate predicate);

// Filters of the font lists yield the store predicate that selects their fonts.
class FontPredicatable {
public:
    virtual ~FontPredicatable() = default;
    virtual StorePredicate predicate() const = 0;
};

// Unicode case folding (and, with stripAccents, removal of combining marks after
// canonical decomposition), shared by in-memory evaluation and the store's
// SQL function so both agree on ==[c] and the [cd] operators.
std::string foldForComparison(const std::string& text, bool stripAccents);

} // namespace glyphora
