// The reference data reader over tables handed in by the test: character
// names from the names map or a named range, capitalised for display; blocks
// in file order; later duplicates winning; missing files as empty tables; and
// the program-wide values loading each file once.

#include "parsing/DataReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

namespace glyphora {
namespace {

using Bytes = Parser::Bytes;
using DataFile = DataReader::DataFile;
using Packers = ReferenceDataPackers;
using Block = DataReader::Block;
using Range = DataReader::CodePointRange;

// Serves packed bytes per file and counts what it was asked for; a file it
// has no bytes for is missing.
class TableProvider : public ResourceProviding {
public:
    Bytes contents(DataFile file) const override
    {
        ++calls[static_cast<std::size_t>(file)];
        if (auto found = files.find(file); found != files.end())
            return found->second;
        throw std::runtime_error("no such file");
    }

    template <Packer P>
    void put(DataFile file, const P& packer, const typename P::Package& value)
    {
        files[file] = pack(packer, value);
    }

    std::map<DataFile, Bytes> files;
    mutable std::array<std::atomic<int>, 8> calls {};
};

Bytes u32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
Bytes text(std::string_view s)
{
    Bytes bytes;
    bytes.push_back(static_cast<std::uint8_t>(s.size()));
    for (char c : s)
        bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const DataReader::CharNames sampleNames {
    {Block {Range(0x4E00, 0x9FFF), "CJK UNIFIED IDEOGRAPH-"}, Block {Range(0x4E00, 0x4E10), "SHADOWED RANGE-"},
     Block {Range(0x17000, 0x187F7), "TANGUT IDEOGRAPH-"}, Block {Range(0xF900, 0xF9FF), "cjk lower-"}},
    {{0x41, "LATIN CAPITAL LETTER A"},
     {0xAC00, "HANGUL SYLLABLE GA"},
     {0x4E01, "NAMED INSIDE A RANGE"},
     {0x1F600, "GRINNING FACE"},
     {0x2011, "NON-BREAKING HYPHEN"},
     {0x3392, "SQUARE MHZ"},
     {0x10, "SOMECJKTEXT"},
     {0x12, "CJKSTROKE X"},
     {0x11, "XCJK AND CJK"},
     {0x0069, "LATIN SMALL LETTER I"}},
};

struct NameCase {
    std::uint32_t codePoint;
    std::optional<std::string> expected;
};

class CharacterNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(CharacterNames, ShowTheDisplayName)
{
    EXPECT_EQ(DataReader::characterName(GetParam().codePoint, sampleNames), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(DataReader, CharacterNames, ::testing::Values(
    NameCase {0x41, "Latin Capital Letter A"},
    NameCase {0x69, "Latin Small Letter I"},
    NameCase {0xAC00, "Hangul Syllable Ga"},
    NameCase {0x4E00, "CJK Unified Ideograph-4E00"},   // a range's lower bound is in it
    NameCase {0x9FFF, "CJK Unified Ideograph-9FFF"},   // and so is its upper bound
    NameCase {0x4DFF, std::nullopt},                   // just below
    NameCase {0xA000, std::nullopt},                   // just above
    NameCase {0x4E05, "CJK Unified Ideograph-4E05"},   // the earlier of two overlapping ranges
    NameCase {0x4E01, "Named Inside A Range"},         // the names map wins, without digits
    NameCase {0x17000, "Tangut Ideograph-17000"},      // hex without leading zeros, five digits
    NameCase {0x1F600, "Grinning Face"},
    NameCase {0x2011, "Non-Breaking Hyphen"},
    NameCase {0x3392, "Square Mhz"},
    NameCase {0x12, "CJKstroke X"},                    // "Cjk" starting a longer word is replaced too
    NameCase {0x10, "Somecjktext"},                    // the lower-case spelling is not
    NameCase {0x11, "Xcjk And CJK"},
    NameCase {0xF900, "CJK Lower-F900"},               // a lower-case range name is capitalised first
    NameCase {0x110000, std::nullopt}));

TEST(DataReader, AnEmptyNamesTableNamesNothing)
{
    EXPECT_EQ(DataReader::characterName(0x41, {}), std::nullopt);
}

TEST(DataReader, TextOfCodePoint)
{
    EXPECT_EQ(DataReader::text(0x41), "A");
    EXPECT_EQ(DataReader::text(0xE9), "\xC3\xA9");
    EXPECT_EQ(DataReader::text(0x1F600), "\xF0\x9F\x98\x80");
    EXPECT_EQ(DataReader::text(0x10FFFF), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(DataReader::text(0xD800), std::nullopt);
    EXPECT_EQ(DataReader::text(0xDFFF), std::nullopt);
    EXPECT_EQ(DataReader::text(0x110000), std::nullopt);
}

TEST(DataReader, DataFilesByExactName)
{
    for (DataFile file : DataReader::allDataFiles())
        EXPECT_EQ(DataReader::dataFile(DataReader::rawValue(file)), file);
    EXPECT_EQ(DataReader::rawValue(DataFile::languages), "langs");
    EXPECT_EQ(DataReader::rawValue(DataFile::htmlEntities), "entities");
    EXPECT_EQ(DataReader::dataFile("Chars"), std::nullopt);
    EXPECT_EQ(DataReader::dataFile("chars.bin"), std::nullopt);
    EXPECT_EQ(DataReader::dataFile(""), std::nullopt);
}

class DataReaderTables : public ::testing::Test {
protected:
    std::shared_ptr<TableProvider> provider = std::make_shared<TableProvider>();
    DataReader reader {provider};
};

TEST_F(DataReaderTables, EachLookupAnswersFromItsFile)
{
    provider->put(DataFile::htmlEntities, Packers::HTMLEntities {}, {{0xE9, "eacute"}});
    provider->put(DataFile::charScripts, Packers::CharScripts {}, {{0x661, {"Arab", "Thaa", "Yezi"}}});
    provider->put(DataFile::collation, Packers::Collation {}, {{0xE9, {0x65, 3}}});
    provider->put(DataFile::languages, Packers::Languages {}, {{"de", "German"}});
    provider->put(DataFile::scriptTags, Packers::ScriptTags {}, {{"DFLT", "Default", std::nullopt}});
    provider->put(DataFile::langSysTags, Packers::LangSysTags {}, {{"DEU ", "German", Identifier<Common::ISO::BCP47>("de")}});

    EXPECT_EQ(reader.getHtmlEntity()(0xE9), "eacute");
    EXPECT_EQ(reader.getHtmlEntity()(0xEA), std::nullopt);
    EXPECT_EQ(reader.getScripts()(0x661), (std::vector<Identifier<Common::ISO::Script>> {"Arab", "Thaa", "Yezi"}));
    EXPECT_TRUE(reader.getScripts()(0x41).empty());
    EXPECT_EQ(reader.getCollationReorder()(0xE9), (DataReader::CollationReorder {0x65, 3}));
    EXPECT_EQ(reader.getCollationReorder()(0x65), std::nullopt);
    EXPECT_EQ(reader.getLanguage()("de"), "German");
    EXPECT_EQ(reader.getLanguage()("DE"), std::nullopt); // exact text
    EXPECT_EQ(reader.scriptTags().size(), 1u);
    EXPECT_EQ(reader.langSysTags().at(0).langSysTag.rawValue, "DEU ");
}

TEST_F(DataReaderTables, BlocksAreSearchedInFileOrderWithBothBoundsIncluded)
{
    provider->put(DataFile::blocks, Packers::Blocks {},
                  {Block {Range(0x0000, 0x007F), "Basic Latin"}, Block {Range(0x0040, 0x00FF), "Overlapping"},
                   Block {Range(0x0100, 0x017F), "Latin Extended-A"}});
    auto block = reader.getBlock();
    EXPECT_EQ(block(0x00), "Basic Latin");
    EXPECT_EQ(block(0x7F), "Basic Latin");
    EXPECT_EQ(block(0x41), "Basic Latin"); // the earlier of two overlapping blocks
    EXPECT_EQ(block(0x80), "Overlapping");
    EXPECT_EQ(block(0x17F), "Latin Extended-A");
    EXPECT_EQ(block(0x180), std::nullopt);
}

TEST_F(DataReaderTables, ALaterDuplicateKeyWins)
{
    provider->files[DataFile::htmlEntities] = u32(0x26) + text("AMP") + u32(0x26) + text("amp");
    provider->files[DataFile::languages] = text("de") + text("Deutsch") + text("de") + text("German");
    EXPECT_EQ(reader.getHtmlEntity()(0x26), "amp");
    EXPECT_EQ(reader.getLanguage()("de"), "German");
}

TEST_F(DataReaderTables, MissingOrDamagedFilesAreEmptyTables)
{
    provider->files[DataFile::blocks] = Bytes {0x05, 0x00}; // five blocks announced, none there
    provider->files[DataFile::charNames] = Bytes {0x00};    // the count itself is cut
    EXPECT_EQ(reader.getHtmlEntity()(0xE9), std::nullopt);
    EXPECT_EQ(reader.getBlock()(0x41), std::nullopt);
    EXPECT_EQ(reader.getUnicodeName(), DataReader::CharNames {});
    EXPECT_TRUE(reader.getScripts()(0x41).empty());
    EXPECT_EQ(reader.getCollationReorder()(0xE9), std::nullopt);
    EXPECT_EQ(reader.getLanguage()("de"), std::nullopt);
    EXPECT_TRUE(reader.scriptTags().empty());
    EXPECT_TRUE(reader.langSysTags().empty());
}

TEST_F(DataReaderTables, ABlockEndingBeforeItStartsEmptiesTheWholeFile)
{
    provider->files[DataFile::blocks] = Bytes {0x02, 0x00} + u32(0) + u32(0x7F) + text("Basic Latin")
                                        + u32(0x100) + u32(0xFF) + text("Backwards");
    EXPECT_EQ(reader.getBlock()(0x41), std::nullopt);
}

TEST_F(DataReaderTables, InstanceAccessorsReadTheFileOnEveryCall)
{
    provider->put(DataFile::htmlEntities, Packers::HTMLEntities {}, {{0xE9, "eacute"}});
    reader.getHtmlEntity();
    reader.getHtmlEntity();
    EXPECT_EQ(provider->calls[0], 2);
}

TEST_F(DataReaderTables, LookupsKeepTheirTableAfterTheReaderIsGone)
{
    provider->put(DataFile::htmlEntities, Packers::HTMLEntities {}, {{0xE9, "eacute"}});
    DataReader::EntityLookup lookup;
    {
        DataReader shortLived(provider);
        lookup = shortLived.getHtmlEntity();
    }
    EXPECT_EQ(lookup(0xE9), "eacute");
}

TEST(DataReaderSharedValues, EachFileIsLoadedOnceAlsoWhenItFails)
{
    auto provider = std::make_shared<TableProvider>();
    provider->put(DataFile::htmlEntities, Packers::HTMLEntities {}, {{0xE9, "eacute"}});
    DataReader::SharedValues shared(std::make_shared<DataReader>(provider));

    EXPECT_EQ(shared.htmlEntities()(0xE9), "eacute");
    EXPECT_EQ(shared.htmlEntities()(0xE9), "eacute");
    EXPECT_EQ(provider->calls[static_cast<std::size_t>(DataFile::htmlEntities)], 1);

    // No blocks file: empty, and not asked for again when it appears.
    EXPECT_EQ(shared.blocks()(0x41), std::nullopt);
    provider->put(DataFile::blocks, Packers::Blocks {}, {Block {Range(0, 0x7F), "Basic Latin"}});
    EXPECT_EQ(shared.blocks()(0x41), std::nullopt);
    EXPECT_EQ(provider->calls[static_cast<std::size_t>(DataFile::blocks)], 1);
}

TEST(DataReaderSharedValues, ThreadsAskingFirstShareOneLoad)
{
    auto provider = std::make_shared<TableProvider>();
    provider->put(DataFile::charNames, Packers::CharNames {}, sampleNames);
    DataReader::SharedValues shared(std::make_shared<DataReader>(provider));
    std::vector<const DataReader::CharNames*> seen(8);
    std::vector<std::thread> threads;
    for (auto& result : seen)
        threads.emplace_back([&shared, &result] { result = &shared.charNames(); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(provider->calls[static_cast<std::size_t>(DataFile::charNames)], 1);
    for (const auto* names : seen) {
        EXPECT_EQ(names, seen[0]);
    }
    EXPECT_EQ(*seen[0], sampleNames);
}

} // namespace
} // namespace glyphora
