// The character sets kept for the lists that hide fonts: each font's set is
// read once per digest, the least recently used goes past the capacity, and
// a font that cannot be opened is asked again next time.

#include "library/CharacterSetCache.h"

#include <gtest/gtest.h>

#include <map>

using namespace glyphora;

namespace {

ManagedFont cachedFont(const std::string& id, std::int64_t digest = 1)
{
    ManagedFont font;
    font.id = id;
    font.digest = digest;
    return font;
}

} // namespace

TEST(CharacterSetCache, ReadsOncePerDigestEvictsTheLeastRecentAndForgetsFailures)
{
    std::map<std::string, int> reads;
    bool opens = true;
    CharacterSetCache cache(
        [&](const ManagedFont& font) -> std::optional<CharacterSet> {
            ++reads[font.id + "/" + std::to_string(font.digest)];
            if (!opens)
                return std::nullopt;
            CharacterSet set;
            set.insert(U'A');
            if (font.id == "wide")
                set.insert(0x1F600);
            return set;
        },
        2);

    EXPECT_TRUE(cache.covers(cachedFont("a"), "AAA"));
    EXPECT_FALSE(cache.covers(cachedFont("a"), "AB"));
    EXPECT_TRUE(cache.covers(cachedFont("a"), ""));
    EXPECT_EQ(reads["a/1"], 1);
    EXPECT_TRUE(cache.covers(cachedFont("wide"), "A\xF0\x9F\x98\x80"));
    EXPECT_FALSE(cache.covers(cachedFont("a"), "\xF0\x9F\x98\x80"));

    // A changed file is a new digest: read anew.
    cache.characterSet(cachedFont("a", 2));
    EXPECT_EQ(reads["a/2"], 1);
    // Capacity 2: "wide" was the least recently used and went.
    EXPECT_EQ(cache.size(), 2u);
    cache.characterSet(cachedFont("wide"));
    EXPECT_EQ(reads["wide/1"], 2);

    // A font that cannot be opened covers nothing and is asked again.
    opens = false;
    EXPECT_FALSE(cache.covers(cachedFont("gone"), "A"));
    EXPECT_FALSE(cache.characterSet(cachedFont("gone")));
    EXPECT_EQ(reads["gone/1"], 2);
    EXPECT_TRUE(cache.covers(cachedFont("gone"), "")); // the empty text needs no font
}
