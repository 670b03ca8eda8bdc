#include "parsing/DataReader.h"

#include "foundation/UnicodeScalars.h"
#include "parsing/MainBundleResourceProvider.h"
#include "parsing/Packer.h"
#include "parsing/ResourceProvider.h"

#include <unicode/uchar.h>

#include <cstdio>
#include <stdexcept>

namespace glyphora {

namespace {

using Packers = ReferenceDataPackers;

template <typename T>
std::shared_ptr<const T> table(std::optional<T> loaded)
{
    return std::make_shared<const T>(loaded ? std::move(*loaded) : T {});
}

template <typename Map>
auto mapLookup(std::shared_ptr<const Map> map)
{
    return [map = std::move(map)](const typename Map::key_type& key) -> std::optional<typename Map::mapped_type> {
        if (auto found = map->find(key); found != map->end())
            return found->second;
        return std::nullopt;
    };
}

// The first block, in order, whose range holds the code point.
const DataReader::Block* firstBlock(const std::vector<DataReader::Block>& blocks, std::uint32_t codePoint)
{
    for (const DataReader::Block& block : blocks)
        if (block.range.contains(codePoint))
            return &block;
    return nullptr;
}

// Upper case at the start of every word, lower case elsewhere. A word is a
// run of letters and digits; case-ignorable characters (apostrophes, marks)
// continue it. Character names are English, so this uses the root locale's
// mappings whatever the user's locale ("LATIN SMALL LETTER I" stays "I"
// under a Turkish locale).
std::string capitalizedByWord(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    bool inWord = false;
    for (char32_t scalar : unicodeScalars(text)) {
        const auto c = static_cast<UChar32>(scalar);
        if (u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE) && inWord) {
            appendUTF8(result, scalar);
            continue;
        }
        appendUTF8(result, static_cast<char32_t>(inWord ? u_tolower(c) : u_totitle(c)));
        inWord = u_isalnum(c);
    }
    return result;
}

std::string replacingAll(std::string text, std::string_view from, std::string_view to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

DataReader::DataReader(std::shared_ptr<const ResourceProviding> resourceProvider)
    : resourceProvider_(std::move(resourceProvider))
{
    if (!resourceProvider_)
        throw std::invalid_argument("a data reader needs a resource provider");
}

DataReader::EntityLookup DataReader::getHtmlEntity() const
{
    return mapLookup(table(resourceProvider_->get(DataFile::htmlEntities, Packers::HTMLEntities {})));
}

DataReader::CharNames DataReader::getUnicodeName() const
{
    return resourceProvider_->get(DataFile::charNames, Packers::CharNames {}).value_or(CharNames {});
}

DataReader::ScriptsLookup DataReader::getScripts() const
{
    auto scripts = table(resourceProvider_->get(DataFile::charScripts, Packers::CharScripts {}));
    return [scripts](std::uint32_t codePoint) -> std::vector<Identifier<Common::ISO::Script>> {
        if (auto found = scripts->find(codePoint); found != scripts->end())
            return found->second;
        return {};
    };
}

DataReader::BlockLookup DataReader::getBlock() const
{
    auto blocks = table(resourceProvider_->get(DataFile::blocks, Packers::Blocks {}));
    return [blocks](std::uint32_t codePoint) -> std::optional<std::string> {
        if (const Block* block = firstBlock(*blocks, codePoint))
            return block->name;
        return std::nullopt;
    };
}

DataReader::CollationLookup DataReader::getCollationReorder() const
{
    return mapLookup(table(resourceProvider_->get(DataFile::collation, Packers::Collation {})));
}

DataReader::LanguageLookup DataReader::getLanguage() const
{
    return mapLookup(table(resourceProvider_->get(DataFile::languages, Packers::Languages {})));
}

std::vector<DataReader::ScriptTag> DataReader::scriptTags() const
{
    return resourceProvider_->get(DataFile::scriptTags, Packers::ScriptTags {}).value_or(std::vector<ScriptTag> {});
}

std::vector<DataReader::LangSysTag> DataReader::langSysTags() const
{
    return resourceProvider_->get(DataFile::langSysTags, Packers::LangSysTags {}).value_or(std::vector<LangSysTag> {});
}

std::optional<std::string> DataReader::characterName(std::uint32_t codePoint, const CharNames& names)
{
    std::string name;
    bool fromRange = false;
    if (auto found = names.names.find(codePoint); found != names.names.end()) {
        name = found->second;
    } else if (const Block* range = firstBlock(names.ranges, codePoint)) {
        name = range->name;
        fromRange = true;
    } else {
        return std::nullopt;
    }
    std::string display = replacingAll(capitalizedByWord(name), "Cjk", "CJK");
    if (fromRange) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(codePoint));
        display += digits;
    }
    return display;
}

std::optional<std::string> DataReader::text(std::uint32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return std::nullopt;
    std::string result;
    appendUTF8(result, static_cast<char32_t>(codePoint));
    return result;
}

// ---- program-wide values ------------------------------------------------------

DataReader::SharedValues::SharedValues(std::shared_ptr<const DataReader> reader) : reader_(std::move(reader))
{
    if (!reader_)
        throw std::invalid_argument("shared reference data needs a reader");
}

const DataReader::EntityLookup& DataReader::SharedValues::htmlEntities() const
{
    return load(htmlEntities_, [](const DataReader& reader) { return reader.getHtmlEntity(); });
}

const DataReader::CharNames& DataReader::SharedValues::charNames() const
{
    return load(charNames_, [](const DataReader& reader) { return reader.getUnicodeName(); });
}

const std::vector<DataReader::ScriptTag>& DataReader::SharedValues::scriptTags() const
{
    return load(scriptTags_, [](const DataReader& reader) { return reader.scriptTags(); });
}

const std::vector<DataReader::LangSysTag>& DataReader::SharedValues::langSysTags() const
{
    return load(langSysTags_, [](const DataReader& reader) { return reader.langSysTags(); });
}

const DataReader::ScriptsLookup& DataReader::SharedValues::charScripts() const
{
    return load(charScripts_, [](const DataReader& reader) { return reader.getScripts(); });
}

const DataReader::BlockLookup& DataReader::SharedValues::blocks() const
{
    return load(blocks_, [](const DataReader& reader) { return reader.getBlock(); });
}

const DataReader::CollationLookup& DataReader::SharedValues::collation() const
{
    return load(collation_, [](const DataReader& reader) { return reader.getCollationReorder(); });
}

const DataReader::LanguageLookup& DataReader::SharedValues::languages() const
{
    return load(languages_, [](const DataReader& reader) { return reader.getLanguage(); });
}

namespace {
const DataReader::SharedValues& sharedValues()
{
    static const DataReader::SharedValues values(DataReader::shared());
    return values;
}
} // namespace

const std::shared_ptr<const DataReader>& DataReader::shared()
{
    static const std::shared_ptr<const DataReader> reader = std::make_shared<const DataReader>(
        std::make_shared<const ResourceProvider>(std::make_shared<const MainBundleResourceProvider>()));
    return reader;
}

const DataReader::EntityLookup& DataReader::sharedHTMLEntities() { return sharedValues().htmlEntities(); }
const DataReader::CharNames& DataReader::sharedCharNames() { return sharedValues().charNames(); }
const std::vector<DataReader::ScriptTag>& DataReader::sharedScriptTags() { return sharedValues().scriptTags(); }
const std::vector<DataReader::LangSysTag>& DataReader::sharedLangSysTags() { return sharedValues().langSysTags(); }
const DataReader::ScriptsLookup& DataReader::sharedCharScripts() { return sharedValues().charScripts(); }
const DataReader::BlockLookup& DataReader::sharedBlocks() { return sharedValues().blocks(); }
const DataReader::CollationLookup& DataReader::sharedCollation() { return sharedValues().collation(); }
const DataReader::LanguageLookup& DataReader::sharedLanguages() { return sharedValues().languages(); }

} // namespace glyphora
