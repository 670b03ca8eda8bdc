#include "foundation/Identifier.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <type_traits>
#include <unordered_set>

using namespace glyphora;

using ScriptTag = Identifier<Common::OpenType::Script>;
using LangTag = Identifier<Common::OpenType::Lang>;
using ISOScript = Identifier<Common::ISO::Script>;

TEST(Identifier, EqualityIsExactAndKindsDoNotMix)
{
    const ScriptTag latn = "latn";
    EXPECT_EQ(latn, ScriptTag("latn"));
    EXPECT_NE(latn, ScriptTag("Latn"));
    EXPECT_NE(ScriptTag("latn"), ScriptTag("latn "));
    EXPECT_EQ(ScriptTag(""), ScriptTag());

    std::unordered_set<ScriptTag> set{"latn", "Latn", "latn"};
    EXPECT_EQ(set.size(), 2u);

    static_assert(!std::is_convertible_v<ISOScript, ScriptTag>);
    static_assert(!std::is_same_v<ScriptTag, LangTag>);
}

TEST(Identifier, DefaultsAreDFLT)
{
    EXPECT_EQ(ScriptTag::defaultValue().rawValue, "DFLT");
    EXPECT_EQ(LangTag::defaultValue().rawValue, "DFLT");
}

TEST(Identifier, JSONIsTheBareString)
{
    const ISOScript code = "Latn";
    EXPECT_EQ(nlohmann::json(code).dump(), "\"Latn\"");
    EXPECT_EQ(nlohmann::ordered_json(code).dump(), "\"Latn\"");
    EXPECT_EQ(nlohmann::json::parse("\"Cyrl\"").get<ISOScript>(), ISOScript("Cyrl"));

    // A list of identifiers is an array of strings.
    const std::vector<LangTag> tags{"DEU ", "dflt"};
    EXPECT_EQ(nlohmann::json(tags).get<std::vector<LangTag>>(), tags);

    for (const char* bad : {"42", "null", "{\"rawValue\":\"x\"}", "[\"x\"]"})
        EXPECT_THROW(nlohmann::json::parse(bad).get<ISOScript>(), nlohmann::json::type_error) << bad;
}
