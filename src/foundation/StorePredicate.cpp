#include "foundation/StorePredicate.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace glyphora {

StorePredicate StorePredicate::truePredicate() { return StorePredicate(); }

StorePredicate StorePredicate::falsePredicate()
{
    StorePredicate p;
    p.kind_ = Kind::falsePredicate;
    return p;
}

StorePredicate StorePredicate::compare(std::string keyPath, Operator op, PredicateValue value, Quantifier quantifier)
{
    StorePredicate p;
    p.kind_ = Kind::comparison;
    p.keyPath_ = std::move(keyPath);
    p.op_ = op;
    p.value_ = std::move(value);
    p.quantifier_ = quantifier;
    return p;
}

StorePredicate StorePredicate::any(std::string keyPath, Operator op, PredicateValue value)
{
    return compare(std::move(keyPath), op, std::move(value), Quantifier::any);
}

StorePredicate StorePredicate::none(std::string keyPath, Operator op, PredicateValue value)
{
    return compare(std::move(keyPath), op, std::move(value), Quantifier::none);
}

StorePredicate StorePredicate::allOf(std::vector<StorePredicate> predicates)
{
    if (predicates.size() == 1)
        return std::move(predicates.front());
    StorePredicate p;
    p.kind_ = predicates.empty() ? Kind::truePredicate : Kind::conjunction;
    p.subpredicates_ = std::move(predicates);
    return p;
}

StorePredicate StorePredicate::anyOf(std::vector<StorePredicate> predicates)
{
    if (predicates.size() == 1)
        return std::move(predicates.front());
    StorePredicate p;
    p.kind_ = predicates.empty() ? Kind::falsePredicate : Kind::disjunction;
    p.subpredicates_ = std::move(predicates);
    return p;
}

StorePredicate StorePredicate::negation(StorePredicate predicate)
{
    StorePredicate p;
    p.kind_ = Kind::negation;
    p.subpredicates_.push_back(std::move(predicate));
    return p;
}

StorePredicate operator&&(StorePredicate lhs, StorePredicate rhs)
{
    return StorePredicate::allOf({std::move(lhs), std::move(rhs)});
}

StorePredicate operator||(StorePredicate lhs, StorePredicate rhs)
{
    return StorePredicate::anyOf({std::move(lhs), std::move(rhs)});
}

StorePredicate operator!(StorePredicate predicate) { return StorePredicate::negation(std::move(predicate)); }

namespace {

PredicateValue toValue(const PredicateScalar& scalar)
{
    return std::visit([](const auto& v) -> PredicateValue { return v; }, scalar);
}

} // namespace

StorePredicate StorePredicate::substituting(const std::map<std::string, PredicateScalar>& variables) const
{
    StorePredicate copy = *this;
    if (auto* variable = std::get_if<PredicateVariable>(&copy.value_)) {
        if (auto it = variables.find(variable->name); it != variables.end())
            copy.value_ = toValue(it->second);
    }
    for (auto& sub : copy.subpredicates_)
        sub = sub.substituting(variables);
    return copy;
}

namespace {

void quote(std::ostringstream& out, const std::string& text)
{
    out << '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out << '\\';
        out << c;
    }
    out << '"';
}

void describeScalar(std::ostringstream& out, const PredicateScalar& scalar)
{
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                out << "nil";
            else if constexpr (std::is_same_v<T, bool>)
                out << (v ? "true" : "false");
            else if constexpr (std::is_same_v<T, std::string>)
                quote(out, v);
            else
                out << v;
        },
        scalar);
}

const char* operatorText(StorePredicate::Operator op)
{
    using Op = StorePredicate::Operator;
    switch (op) {
    case Op::equal: return "==";
    case Op::notEqual: return "!=";
    case Op::less: return "<";
    case Op::lessOrEqual: return "<=";
    case Op::greater: return ">";
    case Op::greaterOrEqual: return ">=";
    case Op::in: return "IN";
    case Op::beginsWith: return "BEGINSWITH";
    case Op::equalCaseInsensitive: return "==[c]";
    case Op::containsCaseInsensitive: return "CONTAINS[cd]";
    case Op::beginsWithFolded: return "BEGINSWITH[cd]";
    case Op::endsWithFolded: return "ENDSWITH[cd]";
    case Op::equalFolded: return "==[cd]";
    }
    return "?";
}

} // namespace

std::string StorePredicate::description() const
{
    std::ostringstream out;
    switch (kind_) {
    case Kind::truePredicate: return "TRUEPREDICATE";
    case Kind::falsePredicate: return "FALSEPREDICATE";
    case Kind::negation: return "NOT (" + subpredicates_.front().description() + ")";
    case Kind::conjunction:
    case Kind::disjunction: {
        const char* joiner = kind_ == Kind::conjunction ? " AND " : " OR ";
        for (size_t i = 0; i < subpredicates_.size(); ++i) {
            if (i)
                out << joiner;
            const auto& sub = subpredicates_[i];
            bool group = sub.kind_ == Kind::conjunction || sub.kind_ == Kind::disjunction;
            out << (group ? "(" : "") << sub.description() << (group ? ")" : "");
        }
        return out.str();
    }
    case Kind::comparison: break;
    }
    if (quantifier_ == Quantifier::any)
        out << "ANY ";
    else if (quantifier_ == Quantifier::none)
        out << "NONE ";
    out << keyPath_ << ' ' << operatorText(op_) << ' ';
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::vector<PredicateScalar>>) {
                out << '{';
                for (size_t i = 0; i < v.size(); ++i) {
                    if (i)
                        out << ", ";
                    describeScalar(out, v[i]);
                }
                out << '}';
            } else if constexpr (std::is_same_v<T, PredicateVariable>) {
                out << '$' << v.name;
            } else {
                describeScalar(out, PredicateScalar(v));
            }
        },
        value_);
    return out.str();
}

std::string foldForComparison(const std::string& text, bool stripAccents)
{
    // Most names are ASCII, and the store folds every name a search compares
    // on every query: ASCII folds to its lower case without decomposition or
    // marks, so it skips the round trip through UTF-16.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string folded = text;
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    if (stripAccents) {
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString decomposed = nfd->normalize(unicode, status);
            if (U_SUCCESS(status)) {
                icu::UnicodeString stripped;
                for (int32_t i = 0; i < decomposed.length();) {
                    UChar32 c = decomposed.char32At(i);
                    if (u_charType(c) != U_NON_SPACING_MARK)
                        stripped.append(c);
                    i += U16_LENGTH(c);
                }
                unicode = stripped;
            }
        }
    }
    unicode.foldCase();
    std::string out;
    unicode.toUTF8String(out);
    return out;
}

namespace {

// Compares two scalars as the store does: numbers by value (bool as 0/1),
// texts by bytes; nil equals only nil. Returns nullopt when they cannot be ordered.
std::optional<int> order(const PredicateScalar& a, const PredicateScalar& b)
{
    // Whole numbers compare exactly (64-bit digests differ in their last bits);
    // a whole number and a real compare through long double, as the store does.
    auto whole = [](const PredicateScalar& s) -> std::optional<std::int64_t> {
        if (auto* i = std::get_if<std::int64_t>(&s))
            return *i;
        if (auto* f = std::get_if<bool>(&s))
            return *f ? 1 : 0;
        return std::nullopt;
    };
    auto number = [&](const PredicateScalar& s) -> std::optional<long double> {
        if (auto i = whole(s))
            return static_cast<long double>(*i);
        if (auto* d = std::get_if<double>(&s))
            return *d;
        return std::nullopt;
    };
    if (std::holds_alternative<std::monostate>(a) || std::holds_alternative<std::monostate>(b)) {
        if (std::holds_alternative<std::monostate>(a) && std::holds_alternative<std::monostate>(b))
            return 0;
        return std::nullopt;
    }
    if (auto wa = whole(a), wb = whole(b); wa && wb)
        return *wa < *wb ? -1 : (*wa > *wb ? 1 : 0);
    auto na = number(a), nb = number(b);
    if (na && nb)
        return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    auto* sa = std::get_if<std::string>(&a);
    auto* sb = std::get_if<std::string>(&b);
    if (sa && sb)
        return sa->compare(*sb) < 0 ? -1 : (*sa == *sb ? 0 : 1);
    return std::nullopt;
}

bool matchOne(StorePredicate::Operator op, const PredicateScalar& actual, const PredicateValue& expected)
{
    using Op = StorePredicate::Operator;
    if (op == Op::in) {
        auto* list = std::get_if<std::vector<PredicateScalar>>(&expected);
        if (!list)
            return false;
        return std::any_of(list->begin(), list->end(), [&](const PredicateScalar& e) { return order(actual, e) == 0; });
    }
    PredicateScalar rhs;
    bool convertible = std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::vector<PredicateScalar>> || std::is_same_v<T, PredicateVariable>) {
                return false;
            } else {
                rhs = v;
                return true;
            }
        },
        expected);
    if (!convertible)
        return false;
    auto* actualText = std::get_if<std::string>(&actual);
    auto* expectedText = std::get_if<std::string>(&rhs);
    switch (op) {
    case Op::beginsWith:
        return actualText && expectedText && actualText->compare(0, expectedText->size(), *expectedText) == 0;
    case Op::equalCaseInsensitive:
        if (actualText && expectedText)
            return foldForComparison(*actualText, false) == foldForComparison(*expectedText, false);
        return order(actual, rhs) == 0;
    case Op::containsCaseInsensitive:
        return actualText && expectedText &&
               foldForComparison(*actualText, true).find(foldForComparison(*expectedText, true)) != std::string::npos;
    case Op::beginsWithFolded:
    case Op::endsWithFolded:
    case Op::equalFolded: {
        if (!actualText || !expectedText)
            return false;
        const std::string value = foldForComparison(*actualText, true);
        const std::string term = foldForComparison(*expectedText, true);
        if (op == Op::equalFolded)
            return value == term;
        if (term.size() > value.size())
            return false;
        return op == Op::beginsWithFolded ? value.compare(0, term.size(), term) == 0
                                          : value.compare(value.size() - term.size(), term.size(), term) == 0;
    }
    default: break;
    }
    auto result = order(actual, rhs);
    switch (op) {
    case Op::equal: return result == 0;
    case Op::notEqual: return result != 0;
    case Op::less: return result && *result < 0;
    case Op::lessOrEqual: return result && *result <= 0;
    case Op::greater: return result && *result > 0;
    case Op::greaterOrEqual: return result && *result >= 0;
    default: return false;
    }
}

} // namespace

bool StorePredicate::evaluate(const KeyPathResolver& resolve) const
{
    switch (kind_) {
    case Kind::truePredicate: return true;
    case Kind::falsePredicate: return false;
    case Kind::negation: return !subpredicates_.front().evaluate(resolve);
    case Kind::conjunction:
        return std::all_of(subpredicates_.begin(), subpredicates_.end(),
                           [&](const StorePredicate& p) { return p.evaluate(resolve); });
    case Kind::disjunction:
        return std::any_of(subpredicates_.begin(), subpredicates_.end(),
                           [&](const StorePredicate& p) { return p.evaluate(resolve); });
    case Kind::comparison: break;
    }
    std::vector<PredicateScalar> values = resolve(keyPath_);
    auto matches = [&](const PredicateScalar& v) { return matchOne(op_, v, value_); };
    switch (quantifier_) {
    case Quantifier::any: return std::any_of(values.begin(), values.end(), matches);
    case Quantifier::none: return std::none_of(values.begin(), values.end(), matches);
    case Quantifier::direct: break;
    }
    return matches(values.empty() ? PredicateScalar() : values.front());
}

} // namespace glyphora
