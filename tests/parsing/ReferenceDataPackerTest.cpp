// The codec of the reference data files, byte for byte: each file's
// composition read from hand-written bytes, written back, and refused where
// the data is short, not UTF-8, or a value does not fit the format.

#include "parsing/Packer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace glyphora {
namespace {

using Bytes = Parser::Bytes;
using PE = Parser::ParserError;
using Packers = ReferenceDataPackers;
using Block = DataReaderTypes::Block;
using Range = DataReaderTypes::CodePointRange;
using Reorder = DataReaderTypes::CollationReorder;
using ScriptTag = DataReaderTypes::ScriptTag;
using LangSysTag = DataReaderTypes::LangSysTag;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(std::string_view s)
{
    Bytes bytes;
    bytes.push_back(static_cast<std::uint8_t>(s.size()));
    for (char c : s)
        bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

Bytes u32(std::uint32_t v)
{
    return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

const Bytes basicLatin = Bytes {0x01, 0x00} + u32(0) + u32(0x7F) + text("Basic Latin");

// What reading some bytes gives: the value's own check, or the error thrown.
struct UnpackCase {
    const char* name;
    Bytes data;
    std::function<void(const Bytes&)> expectValue; // empty when an error is expected
    std::optional<PE> parserError = std::nullopt;
    std::optional<PackerError> packerError = std::nullopt;
};

void PrintTo(const UnpackCase& c, std::ostream* out) { *out << c.name; }

template <typename P>
std::function<void(const Bytes&)> gives(typename P::Package expected)
{
    return [expected](const Bytes& data) { EXPECT_EQ(unpack(P {}, data), expected); };
}

template <typename P>
std::function<void(const Bytes&)> fails()
{
    return [](const Bytes& data) { unpack(P {}, data); };
}

class ReferenceDataUnpack : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(ReferenceDataUnpack, ReadsValueOrThrows)
{
    const UnpackCase& c = GetParam();
    if (!c.parserError && !c.packerError) {
        c.expectValue(c.data);
        return;
    }
    try {
        c.expectValue(c.data);
        ADD_FAILURE() << "no error";
    } catch (const Error<PE>& error) {
        EXPECT_EQ(std::optional(error.code), c.parserError);
    } catch (const Error<PackerError>& error) {
        EXPECT_EQ(std::optional(error.code), c.packerError);
    }
}

const Bytes twoCollationEntries = u32(0xE9) + u32(0x65) + Bytes {0x01} + u32(0xC9) + u32(0x45) + Bytes {0x80};

INSTANTIATE_TEST_SUITE_P(Packer, ReferenceDataUnpack, ::testing::Values(
    UnpackCase {"blocksBasicLatin", basicLatin,
                gives<Packers::Blocks>({Block {Range(0, 0x7F), "Basic Latin"}})},
    UnpackCase {"blocksIgnoreBytesAfterTheArray", basicLatin + Bytes {0xDE, 0xAD},
                gives<Packers::Blocks>({Block {Range(0, 0x7F), "Basic Latin"}})},
    UnpackCase {"blocksEmptyDataHasNoCount", {}, fails<Packers::Blocks>(), PE::outOfBounds},
    UnpackCase {"blocksCountBeyondTheData", Bytes {0x02, 0x00} + basicLatin, fails<Packers::Blocks>(), PE::outOfBounds},
    UnpackCase {"blocksHugeCountOnTinyData", Bytes {0xFF, 0xFF, 0x00}, fails<Packers::Blocks>(), PE::outOfBounds},
    UnpackCase {"blocksSingleCodePoint", Bytes {0x01, 0x00} + u32(0x41) + u32(0x41) + text("A"),
                gives<Packers::Blocks>({Block {Range(0x41, 0x41), "A"}})},
    UnpackCase {"blocksReversedRangeIsRefused", Bytes {0x01, 0x00} + u32(0x80) + u32(0x7F) + text("Bad"),
                fails<Packers::Blocks>(), std::nullopt, PackerError::reversedRange},

    UnpackCase {"collationTwoEntries", twoCollationEntries,
                gives<Packers::Collation>({{0xE9, Reorder {0x65, 1}}, {0xC9, Reorder {0x45, -128}}})},
    UnpackCase {"collationSeventeenBytes", Bytes(twoCollationEntries.begin(), twoCollationEntries.end() - 1),
                fails<Packers::Collation>(), PE::outOfBounds},
    UnpackCase {"collationSuborderFFIsMinusOne", u32(1) + u32(2) + Bytes {0xFF},
                gives<Packers::Collation>({{1, Reorder {2, -1}}})},
    UnpackCase {"collationLaterDuplicateWins", u32(7) + u32(1) + Bytes {1} + u32(7) + u32(2) + Bytes {2},
                gives<Packers::Collation>({{7, Reorder {2, 2}}})},

    UnpackCase {"entitiesEmpty", {}, gives<Packers::HTMLEntities>({})},
    UnpackCase {"entitiesTwo", u32(0xE9) + text("eacute") + u32(0x26) + text("amp"),
                gives<Packers::HTMLEntities>({{0xE9, "eacute"}, {0x26, "amp"}})},
    UnpackCase {"entitiesKeyCutShort", u32(0xE9) + text("eacute") + Bytes {0x26, 0x00},
                fails<Packers::HTMLEntities>(), PE::outOfBounds},
    UnpackCase {"entitiesStringLengthPastTheEnd", u32(0x41) + Bytes {5, 'a', 'b', 'c'},
                fails<Packers::HTMLEntities>(), PE::outOfBounds},
    UnpackCase {"entitiesInvalidUTF8", u32(0x41) + Bytes {2, 0xC3, 0x28},
                fails<Packers::HTMLEntities>(), PE::couldNotReadString},

    UnpackCase {"charNamesNoRangesNoNames", Bytes {0x00, 0x00}, gives<Packers::CharNames>({})},
    UnpackCase {"charNamesNoRangesThenNames", Bytes {0x00, 0x00} + u32(0x41) + text("LATIN CAPITAL LETTER A"),
                gives<Packers::CharNames>({{}, {{0x41, "LATIN CAPITAL LETTER A"}}})},
    UnpackCase {"charNamesRangeThenNames",
                Bytes {0x01, 0x00} + u32(0x4E00) + u32(0x9FFF) + text("CJK UNIFIED IDEOGRAPH-") + u32(0x41) + text("A"),
                gives<Packers::CharNames>({{Block {Range(0x4E00, 0x9FFF), "CJK UNIFIED IDEOGRAPH-"}}, {{0x41, "A"}}})},
    UnpackCase {"charNamesEmptyData", {}, fails<Packers::CharNames>(), PE::outOfBounds},

    UnpackCase {"scriptsWithAndWithoutISO", Bytes {0x02} + text("DFLT") + text("Default") + text("")
                                                + text("latn") + text("Latin") + text("Latn"),
                gives<Packers::ScriptTags>({ScriptTag {"DFLT", "Default", std::nullopt},
                                            ScriptTag {"latn", "Latin", Identifier<Common::ISO::Script>("Latn")}})},
    UnpackCase {"scriptsKeepTrailingSpaces", Bytes {0x01} + text("lao ") + text("Lao") + text("Laoo") + Bytes {0x00},
                gives<Packers::ScriptTags>({ScriptTag {"lao ", "Lao", Identifier<Common::ISO::Script>("Laoo")}})},
    UnpackCase {"scriptsEmptyData", {}, fails<Packers::ScriptTags>(), PE::outOfBounds},
    UnpackCase {"scriptsRecordMissingItsCode", Bytes {0x01} + text("latn") + text("Latin"),
                fails<Packers::ScriptTags>(), PE::outOfBounds},

    UnpackCase {"langSysWithBCP47", Bytes {0x01, 0x00} + text("DEU ") + text("German") + text("de"),
                gives<Packers::LangSysTags>({LangSysTag {"DEU ", "German", Identifier<Common::ISO::BCP47>("de")}})},

    UnpackCase {"charScriptsListsInOrder", u32(0x661) + Bytes {3} + text("Arab") + text("Thaa") + text("Yezi")
                                               + u32(0x41) + Bytes {1} + text("Latn") + u32(0x20) + Bytes {0},
                gives<Packers::CharScripts>({{0x661, {"Arab", "Thaa", "Yezi"}}, {0x41, {"Latn"}}, {0x20, {}}})},
    UnpackCase {"charScriptsListCutShort", u32(0x661) + Bytes {2} + text("Arab"),
                fails<Packers::CharScripts>(), PE::outOfBounds},

    UnpackCase {"languagesByCode", text("de") + text("German") + text("fra") + text("French"),
                gives<Packers::Languages>({{Identifier<Common::ISO::Lang>("de"), "German"},
                                           {Identifier<Common::ISO::Lang>("fra"), "French"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- writing ---------------------------------------------------------------

TEST(Packer, BlocksWriteTheSameBytesTheyWereReadFrom)
{
    const auto blocks = unpack(Packers::Blocks {}, basicLatin);
    EXPECT_EQ(pack(Packers::Blocks {}, blocks), basicLatin);
    EXPECT_EQ(basicLatin.size(), 22u);
}

TEST(Packer, EveryFileCompositionRoundTrips)
{
    DataReaderTypes::CharNames names {{Block {Range(0x4E00, 0x9FFF), "CJK UNIFIED IDEOGRAPH-"}},
                                      {{0x41, "LATIN CAPITAL LETTER A"}, {0xAC00, "HANGUL SYLLABLE GA"}}};
    EXPECT_EQ(unpack(Packers::CharNames {}, pack(Packers::CharNames {}, names)), names);

    std::vector<ScriptTag> scripts {{"DFLT", "Default", std::nullopt},
                                    {"dev2", "Devanagari v.2", Identifier<Common::ISO::Script>("Deva")}};
    EXPECT_EQ(unpack(Packers::ScriptTags {}, pack(Packers::ScriptTags {}, scripts)), scripts);

    std::vector<LangSysTag> langSys {{"ZHH ", "Chinese (Hong Kong)", Identifier<Common::ISO::BCP47>("zh-hk")},
                                     {"IPPH", "Phonetic", std::nullopt}};
    EXPECT_EQ(unpack(Packers::LangSysTags {}, pack(Packers::LangSysTags {}, langSys)), langSys);

    Packers::CharScripts::Package charScripts {{0x41, {"Latn"}}, {0x3001, {"Bopo", "Hang", "Hani"}}};
    EXPECT_EQ(unpack(Packers::CharScripts {}, pack(Packers::CharScripts {}, charScripts)), charScripts);

    Packers::Collation::Package collation {{0xE9, {0x65, 24}}, {0x2C6F, {0x41, -3}}};
    EXPECT_EQ(unpack(Packers::Collation {}, pack(Packers::Collation {}, collation)), collation);

    Packers::Languages::Package languages {{"de", "German"}, {"gsw", "Swiss German"}};
    EXPECT_EQ(unpack(Packers::Languages {}, pack(Packers::Languages {}, languages)), languages);

    Packers::HTMLEntities::Package entities {{0x3C, "lt"}, {0x1D504, "Afr"}, {0xE9, "eacute"}};
    EXPECT_EQ(unpack(Packers::HTMLEntities {}, pack(Packers::HTMLEntities {}, entities)), entities);
}

TEST(Packer, DictionariesWriteEqualTablesAsEqualBytes)
{
    Packers::HTMLEntities::Package forward, backward;
    for (std::uint32_t cp = 0; cp < 200; ++cp)
        forward.emplace(cp, "e" + std::to_string(cp));
    for (std::uint32_t cp = 200; cp-- > 0;)
        backward.emplace(cp, "e" + std::to_string(cp));
    EXPECT_EQ(pack(Packers::HTMLEntities {}, forward), pack(Packers::HTMLEntities {}, backward));
}

TEST(Packer, IntegersAreLittleEndianTwosComplement)
{
    EXPECT_EQ(pack(IntPacker<std::uint32_t> {}, 0x12345678u), (Bytes {0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(pack(IntPacker<std::uint16_t> {}, std::uint16_t(0xABCD)), (Bytes {0xCD, 0xAB}));
    EXPECT_EQ(pack(IntPacker<std::int8_t> {}, std::int8_t(-128)), (Bytes {0x80}));
    EXPECT_EQ(pack(StringPacker {}, ""), (Bytes {0x00}));
    EXPECT_EQ(pack(StringPacker {}, "\xC3\xA9"), (Bytes {0x02, 0xC3, 0xA9})); // bytes, not characters
}

struct PackLimitCase {
    const char* name;
    std::function<void()> pack;
    std::optional<PackerError> error; // none: the value fits
};

const ScriptTag latin {"latn", "Latin", std::nullopt};

class PackLimits : public ::testing::TestWithParam<PackLimitCase> {};

TEST_P(PackLimits, RefusesWhatTheFormatCannotHold)
{
    const PackLimitCase& c = GetParam();
    std::optional<PackerError> thrown;
    try {
        c.pack();
    } catch (const Error<PackerError>& error) {
        thrown = error.code;
    }
    EXPECT_EQ(thrown, c.error);
}

INSTANTIATE_TEST_SUITE_P(Packer, PackLimits, ::testing::Values(
    PackLimitCase {"string255Bytes", [] { EXPECT_EQ(pack(StringPacker {}, std::string(255, 'x')).size(), 256u); }, std::nullopt},
    PackLimitCase {"string256Bytes", [] { pack(StringPacker {}, std::string(256, 'x')); }, PackerError::stringTooLong},
    PackLimitCase {"string128TwoByteCharacters", [] {
        std::string text;
        for (int i = 0; i < 128; ++i)
            text += "\xC3\xA9";
        pack(StringPacker {}, text);
    }, PackerError::stringTooLong},
    PackLimitCase {"byteCount255", [] { pack(Packers::ScriptTags {}, std::vector<ScriptTag>(255, latin)); }, std::nullopt},
    PackLimitCase {"byteCount256", [] { pack(Packers::ScriptTags {}, std::vector<ScriptTag>(256, latin)); },
                   PackerError::tooManyElements},
    PackLimitCase {"shortCount65536", [] { pack(Packers::Blocks {}, std::vector<Block>(65536, Block {Range(0, 0), ""})); },
                   PackerError::tooManyElements},
    PackLimitCase {"presentButEmptyISO", [] {
        pack(ScriptTagPacker {}, ScriptTag {"latn", "Latin", Identifier<Common::ISO::Script>("")});
    }, PackerError::emptyIdentifier},
    PackLimitCase {"presentButEmptyBCP47", [] {
        pack(LangSysTagPacker {}, LangSysTag {"DEU ", "German", Identifier<Common::ISO::BCP47>("")});
    }, PackerError::emptyIdentifier}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Packer, ARefusedValueWritesNothingCutShort)
{
    Bytes out {0xAA};
    EXPECT_THROW(StringPacker {}.pack(std::string(300, 'x'), out), Error<PackerError>);
    EXPECT_EQ(out, Bytes {0xAA});
}

TEST(Packer, CodePointRangesNeverRunBackwards)
{
    EXPECT_THROW(Range(0x80, 0x7F), std::invalid_argument);
    Range range(0x41, 0x5A);
    EXPECT_TRUE(range.contains(0x41));
    EXPECT_TRUE(range.contains(0x5A));
    EXPECT_FALSE(range.contains(0x40));
    EXPECT_FALSE(range.contains(0x5B));
}

} // namespace
} // namespace glyphora
