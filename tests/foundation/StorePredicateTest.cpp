#include "foundation/StorePredicate.h"

#include <gtest/gtest.h>

#include <map>

using namespace glyphora;
using Op = StorePredicate::Operator;

namespace {

// One stored font as the resolver sees it.
struct FakeFont {
    std::map<std::string, std::vector<PredicateScalar>> values;
    StorePredicate::KeyPathResolver resolver() const
    {
        return [this](const std::string& keyPath) {
            auto it = values.find(keyPath);
            return it == values.end() ? std::vector<PredicateScalar>{} : it->second;
        };
    }
};

const FakeFont font{{
    {"weight", {0.4}},
    {"name", {std::string("Straße Bold")}},
    {"languages.name", {std::string("en"), std::string("fr")}},
    {"family", {std::monostate{}}},
    {"tags.@count", {std::int64_t{2}}},
}};

} // namespace

TEST(StorePredicate, EvaluatesComparisonsInMemory)
{
    struct Case {
        StorePredicate predicate;
        bool expected;
    };
    const Case cases[] = {
        {StorePredicate::compare("weight", Op::greater, 0.3), true},
        {StorePredicate::compare("weight", Op::lessOrEqual, std::int64_t{0}), false},
        {StorePredicate::any("languages.name", Op::equal, std::string("fr")), true},
        {StorePredicate::any("languages.name", Op::equal, std::string("de")), false},
        {StorePredicate::none("languages.name", Op::equal, std::string("de")), true},
        {StorePredicate::compare("family", Op::equal, std::monostate{}), true},
        {StorePredicate::compare("name", Op::equalCaseInsensitive, std::string("STRASSE BOLD")), true},
        {StorePredicate::compare("name", Op::beginsWith, std::string("Stra")), true},
        {StorePredicate::compare("name", Op::beginsWith, std::string("stra")), false},
        {StorePredicate::compare("name", Op::containsCaseInsensitive, std::string("sse b")), true},
        {StorePredicate::compare("tags.@count", Op::in,
                                 std::vector<PredicateScalar>{std::int64_t{1}, std::int64_t{2}}), true},
        {StorePredicate::compare("weight", Op::greater, 0.3) && !StorePredicate::any("languages.name", Op::equal, std::string("en")), false},
        {StorePredicate::falsePredicate() || StorePredicate::truePredicate(), true},
        // Text never equals a number, and nil orders with nothing.
        {StorePredicate::compare("name", Op::equal, std::int64_t{0}), false},
        {StorePredicate::compare("family", Op::less, std::int64_t{1}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.predicate.evaluate(font.resolver()), c.expected) << c.predicate.description();
}

TEST(StorePredicate, DescribesInClassicSyntaxWithQuotedValues)
{
    auto p = StorePredicate::any("languages.name", Op::equal, std::string("a\"b")) &&
             (StorePredicate::compare("weight", Op::greater, 0.5) || StorePredicate::compare("slant", Op::equal, std::int64_t{0}));
    EXPECT_EQ(p.description(), "ANY languages.name == \"a\\\"b\" AND (weight > 0.5 OR slant == 0)");
}

TEST(StorePredicate, SubstitutesVariablesAndKeepsUnknownOnes)
{
    auto p = StorePredicate::compare("name", Op::equal, PredicateVariable{"NAME"}) &&
             StorePredicate::compare("id", Op::equal, PredicateVariable{"OTHER"});
    auto filled = p.substituting({{"NAME", std::string("Inter")}});
    EXPECT_EQ(filled.description(), "name == \"Inter\" AND id == $OTHER");
    EXPECT_NE(filled, p);
}

TEST(StorePredicate, EmptyCombinationsAreTheNeutralElements)
{
    EXPECT_TRUE(StorePredicate::allOf({}).evaluate(font.resolver()));
    EXPECT_FALSE(StorePredicate::anyOf({}).evaluate(font.resolver()));
}

TEST(StorePredicate, FoldsCaseAndOptionallyAccents)
{
    EXPECT_EQ(foldForComparison("ÉCOLE", false), "école");
    EXPECT_EQ(foldForComparison("ÉCOLE", true), "ecole");
    EXPECT_EQ(foldForComparison("Straße", false), "strasse");
}

// ASCII text takes a short way; it must fold exactly as the full way does,
// which a non-ASCII letter after it forces.
TEST(StorePredicate, AsciiFoldsAsTheFullWayDoes)
{
    for (bool strip : {false, true})
        for (int c = 0; c < 0x80; ++c) {
            const std::string ascii(1, static_cast<char>(c));
            EXPECT_EQ(foldForComparison(ascii + "\xC3\xA9", strip), foldForComparison(ascii, strip) + (strip ? "e" : "\xC3\xA9"))
                << c;
        }
    EXPECT_EQ(foldForComparison("Face01234-Regular", true), "face01234-regular");
}

// 64-bit digests differ in their lowest bits, which a double cannot hold.
TEST(StorePredicate, WholeNumbersCompareExactly)
{
    const std::int64_t big = std::int64_t{1} << 62;
    const FakeFont digests{{{"digest", {big + 1}}}};
    struct Case {
        StorePredicate predicate;
        bool expected;
    };
    const Case cases[] = {
        {StorePredicate::compare("digest", Op::equal, big + 1), true},
        {StorePredicate::compare("digest", Op::equal, big), false},
        {StorePredicate::compare("digest", Op::greater, big), true},
        {StorePredicate::compare("digest", Op::in, std::vector<PredicateScalar>{big, big + 2}), false},
        // A whole number and a real compare without rounding the whole number.
        {StorePredicate::compare("digest", Op::equal, static_cast<double>(big)), false},
        {StorePredicate::compare("digest", Op::greater, static_cast<double>(big)), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.predicate.evaluate(digests.resolver()), c.expected) << c.predicate.description();
}
