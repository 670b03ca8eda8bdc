// The reference data files that ship in resources/bin, read the way the
// program reads them: every file decodes, and the answers that the
// characters panel, the script detection and the language names rely on are
// there.

#include "parsing/DataCompression.h"
#include "parsing/DataReader.h"
#include "parsing/ResourceProvider.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using DataFile = DataReader::DataFile;
using Packers = ReferenceDataPackers;
using Scripts = std::vector<Identifier<Common::ISO::Script>>;

class SourceResources : public ResourceURLProviding {
public:
    fs::path url(const std::string& resource, const std::optional<std::string>& extension,
                 const std::optional<std::string>& subdirectory) const override
    {
        return testing::sourceDir() / "resources" / subdirectory.value_or("") / (resource + "." + extension.value_or(""));
    }
};

const ResourceProvider& shippedFiles()
{
    static const ResourceProvider provider(std::make_shared<SourceResources>());
    return provider;
}

const DataReader& shippedReader()
{
    static const DataReader reader(std::make_shared<ResourceProvider>(std::make_shared<SourceResources>()));
    return reader;
}

// How many entries a shipped file decodes to (names, for the character
// names); 0 when it does not decode.
template <Packer P>
std::size_t entries(DataFile file)
{
    auto value = shippedFiles().get(file, P {});
    if (!value) {
        ADD_FAILURE() << DataReader::rawValue(file) << " does not decode";
        return 0;
    }
    if constexpr (std::same_as<P, Packers::CharNames>)
        return value->names.size();
    else
        return value->size();
}

TEST(ShippedReferenceData, EveryFileDecodes)
{
    EXPECT_GT(entries<Packers::HTMLEntities>(DataFile::htmlEntities), 1000u);
    EXPECT_GT(entries<Packers::CharNames>(DataFile::charNames), 40000u);
    EXPECT_GT(entries<Packers::ScriptTags>(DataFile::scriptTags), 150u);
    EXPECT_GT(entries<Packers::LangSysTags>(DataFile::langSysTags), 300u);
    EXPECT_GT(entries<Packers::CharScripts>(DataFile::charScripts), 100000u);
    EXPECT_GT(entries<Packers::Blocks>(DataFile::blocks), 300u);
    EXPECT_GT(entries<Packers::Collation>(DataFile::collation), 1000u);
    EXPECT_GT(entries<Packers::Languages>(DataFile::languages), 7000u);
}

// The program's own codec and compressor, as the producer side, write the
// shipped files byte for byte: unpacking and packing again gives the same
// payload, and compressing that gives the same file.
template <Packer P>
void expectProducedByTheProgram(DataFile file, const P& packer)
{
    SCOPED_TRACE(std::string(DataReader::rawValue(file)));
    const std::string name(DataReader::rawValue(file));
    const std::string stored = testing::readFile(testing::sourceDir() / "resources/bin" / (name + ".bin"));
    const Parser::Bytes payload = shippedFiles().contents(file);
    EXPECT_EQ(pack(packer, unpack(packer, payload)), payload);
    const Parser::Bytes recompressed
        = DataCompression::compress(DataCompression::Algorithm::zstd, DataCompression::pageSize, payload);
    EXPECT_TRUE(recompressed == Parser::Bytes(stored.begin(), stored.end()));
}

TEST(ShippedReferenceData, TheProgramsCodecWritesTheSameFiles)
{
    expectProducedByTheProgram(DataFile::htmlEntities, Packers::HTMLEntities {});
    expectProducedByTheProgram(DataFile::charNames, Packers::CharNames {});
    expectProducedByTheProgram(DataFile::scriptTags, Packers::ScriptTags {});
    expectProducedByTheProgram(DataFile::langSysTags, Packers::LangSysTags {});
    expectProducedByTheProgram(DataFile::charScripts, Packers::CharScripts {});
    expectProducedByTheProgram(DataFile::blocks, Packers::Blocks {});
    expectProducedByTheProgram(DataFile::collation, Packers::Collation {});
    expectProducedByTheProgram(DataFile::languages, Packers::Languages {});
}

struct NameCase {
    std::uint32_t codePoint;
    std::optional<std::string> name;
};

class ShippedCharacterNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ShippedCharacterNames, Name)
{
    static const DataReader::CharNames names = shippedReader().getUnicodeName();
    EXPECT_EQ(DataReader::characterName(GetParam().codePoint, names), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(ShippedReferenceData, ShippedCharacterNames, ::testing::Values(
    NameCase {0x0041, "Latin Capital Letter A"},
    NameCase {0x00E9, "Latin Small Letter E With Acute"},
    NameCase {0xAC00, "Hangul Syllable Ga"},
    NameCase {0xAC01, "Hangul Syllable Gag"},
    NameCase {0xD7A3, "Hangul Syllable Hih"},
    NameCase {0x4E00, "CJK Unified Ideograph-4E00"},
    NameCase {0x9FFF, "CJK Unified Ideograph-9FFF"},
    NameCase {0x20000, "CJK Unified Ideograph-20000"},
    NameCase {0xF900, "CJK Compatibility Ideograph-F900"},
    NameCase {0x17000, "Tangut Ideograph-17000"},
    NameCase {0x0000, "Null"},      // control characters take their alias
    NameCase {0x000A, "Line Feed"},
    NameCase {0x1F600, "Grinning Face"},
    NameCase {0x0378, std::nullopt}, // unassigned
    NameCase {0xE000, std::nullopt}, // private use
    NameCase {0xD800, std::nullopt})); // surrogate

TEST(ShippedReferenceData, BlocksOfCharacters)
{
    auto block = shippedReader().getBlock();
    EXPECT_EQ(block(0x0041), "Basic Latin");
    EXPECT_EQ(block(0x007F), "Basic Latin");
    EXPECT_EQ(block(0x0080), "Latin-1 Supplement");
    EXPECT_EQ(block(0x4E00), "CJK Unified Ideographs");
    EXPECT_EQ(block(0xAC00), "Hangul Syllables");
    EXPECT_EQ(block(0x10FFFF), "Supplementary Private Use Area-B");
    EXPECT_EQ(block(0x2FE0), std::nullopt); // between blocks
}

TEST(ShippedReferenceData, ScriptsOfCharacters)
{
    auto scripts = shippedReader().getScripts();
    EXPECT_EQ(scripts(0x0041), (Scripts {"Latn"}));
    EXPECT_EQ(scripts(0x4E00), (Scripts {"Hani"}));
    EXPECT_EQ(scripts(0x0661), (Scripts {"Arab", "Thaa", "Yezi"})); // script extensions, where given
    EXPECT_EQ(scripts(0x30FC), (Scripts {"Hira", "Kana"}));
    // Characters shared by every script, or taking their neighbour's, have none.
    EXPECT_EQ(scripts(0x0020), Scripts {});
    EXPECT_EQ(scripts(0x0300), Scripts {});
    EXPECT_EQ(scripts(0x0378), Scripts {});
}

TEST(ShippedReferenceData, HTMLEntities)
{
    auto entity = shippedReader().getHtmlEntity();
    EXPECT_EQ(entity(0x00E9), "eacute");
    EXPECT_EQ(entity(0x0026), "amp");
    EXPECT_EQ(entity(0x003C), "lt");
    EXPECT_EQ(entity(0x00A0), "nbsp");
    EXPECT_EQ(entity(0x0041), std::nullopt);
}

TEST(ShippedReferenceData, CollationAnchors)
{
    auto reorder = shippedReader().getCollationReorder();
    // Accented letters sort after their base letter, each case beside its own.
    ASSERT_TRUE(reorder(0x00E9));
    EXPECT_EQ(reorder(0x00E9)->anchor, 0x65u);
    EXPECT_GT(reorder(0x00E9)->suborder, 0);
    ASSERT_TRUE(reorder(0x00C9));
    EXPECT_EQ(reorder(0x00C9)->anchor, 0x45u);
    ASSERT_TRUE(reorder(0x00B9)); // superscript one is a form of the digit
    EXPECT_EQ(reorder(0x00B9)->anchor, 0x31u);
    // Base letters are their own anchor; an Arabic-Indic digit keeps its script.
    EXPECT_EQ(reorder(0x0065), std::nullopt);
    EXPECT_EQ(reorder(0x0041), std::nullopt);
    EXPECT_EQ(reorder(0x0661), std::nullopt);
}

TEST(ShippedReferenceData, LanguageNames)
{
    auto language = shippedReader().getLanguage();
    EXPECT_EQ(language("de"), "German");
    EXPECT_EQ(language("deu"), "German");
    EXPECT_EQ(language("ger"), "German");
    EXPECT_EQ(language("fr"), "French");
    EXPECT_EQ(language("gsw"), "Swiss German");
    EXPECT_EQ(language("DE"), std::nullopt);
    EXPECT_EQ(language("qqq"), std::nullopt);
}

TEST(ShippedReferenceData, LanguageSystemTags)
{
    const auto tags = shippedReader().langSysTags();
    auto find = [&](std::string_view tag) {
        return std::find_if(tags.begin(), tags.end(), [&](const auto& t) { return t.langSysTag.rawValue == tag; });
    };
    ASSERT_NE(find("DEU "), tags.end());
    EXPECT_EQ(*find("DEU "), (DataReader::LangSysTag {"DEU ", "German", Identifier<Common::ISO::BCP47>("de")}));
    ASSERT_NE(find("ZHH "), tags.end());
    EXPECT_EQ(find("ZHH ")->iso, Identifier<Common::ISO::BCP47>("zh-hk"));
    EXPECT_EQ(find("DEU"), tags.end()); // tags keep their trailing space
    // Every tag is four characters and has a name.
    for (const auto& tag : tags) {
        EXPECT_EQ(tag.langSysTag.rawValue.size(), 4u) << tag.langSysTag.rawValue;
        EXPECT_FALSE(tag.name.empty()) << tag.langSysTag.rawValue;
    }
}

TEST(ShippedReferenceData, ScriptTags)
{
    const auto tags = shippedReader().scriptTags();
    auto find = [&](std::string_view tag) {
        return std::find_if(tags.begin(), tags.end(), [&](const auto& t) { return t.scriptTag.rawValue == tag; });
    };
    ASSERT_NE(find("DFLT"), tags.end());
    EXPECT_EQ(find("DFLT")->iso, std::nullopt);
    ASSERT_NE(find("latn"), tags.end());
    EXPECT_EQ(*find("latn"), (DataReader::ScriptTag {"latn", "Latin", Identifier<Common::ISO::Script>("Latn")}));
    ASSERT_NE(find("dev2"), tags.end());
    ASSERT_NE(find("deva"), tags.end());
    EXPECT_EQ(find("dev2")->iso, Identifier<Common::ISO::Script>("Deva"));
    ASSERT_NE(find("lao "), tags.end());
    EXPECT_EQ(find("lao ")->iso, Identifier<Common::ISO::Script>("Laoo"));
}

TEST(ShippedReferenceData, TheProgramWideValuesReadTheResourcesFolder)
{
    EXPECT_EQ(DataReader::characterName(0x41, DataReader::sharedCharNames()), "Latin Capital Letter A");
    EXPECT_EQ(DataReader::sharedBlocks()(0x41), "Basic Latin");
    EXPECT_EQ(DataReader::sharedCharScripts()(0x41), (Scripts {"Latn"}));
    EXPECT_EQ(DataReader::sharedHTMLEntities()(0xE9), "eacute");
    EXPECT_EQ(DataReader::sharedCollation()(0xE9)->anchor, 0x65u);
    EXPECT_EQ(DataReader::sharedLanguages()("de"), "German");
    EXPECT_FALSE(DataReader::sharedScriptTags().empty());
    EXPECT_FALSE(DataReader::sharedLangSysTags().empty());
}

} // namespace
} // namespace glyphora
