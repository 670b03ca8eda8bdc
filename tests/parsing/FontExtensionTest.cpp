// The file-name extensions recognised on font files and the file kinds they name.

#include "parsing/FontExtension.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(FontExtension, RawValuesInTheirOrderAndTheKindsTheyName)
{
    const std::vector<std::string> raw = {"otf", "ttf", "ttc",  "otc",  "dfont", "woff", "woff2", "pfb",
                                          "pfm", "pfa", "afm",  "ofm",  "sfnt",  "ffil", "tfil",  "suit",
                                          "bmap", "scr", "t1",  "tt",   "mrf",   ""};
    const std::vector<std::optional<FontType>> kinds = {FontType::otf, FontType::ttf, FontType::ttc,
                                                        FontType::otc, FontType::dfont, FontType::woff,
                                                        FontType::woff2};
    ASSERT_EQ(FontExtension::allCases().size(), raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const FontExtension extension = FontExtension::allCases()[i];
        SCOPED_TRACE(raw[i]);
        EXPECT_EQ(extension.rawValue(), raw[i]);
        EXPECT_EQ(FontExtension::fromRawValue(raw[i]), extension);
        EXPECT_EQ(extension.fontType(), i < kinds.size() ? kinds[i] : std::nullopt);
    }
    EXPECT_EQ(FontExtension::fromRawValue(""), FontExtension::none);
}

TEST(FontExtension, FromFileNames)
{
    struct Case {
        const char* path;
        std::optional<FontExtension> expected;
    };
    for (const auto& c : {Case{"/a/B.woff2", FontExtension::woff2}, Case{"/a/B.woff", FontExtension::woff},
                          Case{"/a/B.OTF", FontExtension::otf}, Case{"/a/B.t1", FontExtension::t1},
                          Case{"/a/B.tt", FontExtension::tt}, Case{"/a/B.ttx", std::nullopt},
                          Case{"/a/B", FontExtension::none}, Case{"/a/B.pfb", FontExtension::pfb}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FontExtension::fromPath(c.path), c.expected);
    }
    // Only callers lower-case: the raw constructor is exact.
    EXPECT_EQ(FontExtension::fromRawValue("OTF"), std::nullopt);
    // A Type 1 font has an extension but no kind from it.
    EXPECT_EQ(FontExtension(FontExtension::pfa).fontType(), std::nullopt);
}
