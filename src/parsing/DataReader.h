#pragma once
// The reference data shipped with the program, one lookup per file: HTML
// entity names, Unicode character names, the scripts of characters, Unicode
// blocks, collation anchors and language names, plus the OpenType script and
// language-system tag lists.
//
// An instance reads its file again on every accessor call; the rest of the
// program uses the program-wide values (shared...()), each read once per
// process on first use. A missing or damaged file gives an empty table: every
// lookup on it answers none or an empty list.

#include "parsing/DataReaderTypes.h"
#include "parsing/ResourceProviding.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class DataReader : public DataReaderTypes {
public:
    using EntityLookup = std::function<std::optional<std::string>(std::uint32_t)>;
    using ScriptsLookup = std::function<std::vector<Identifier<Common::ISO::Script>>(std::uint32_t)>;
    using BlockLookup = std::function<std::optional<std::string>(std::uint32_t)>;
    using CollationLookup = std::function<std::optional<CollationReorder>(std::uint32_t)>;
    using LanguageLookup = std::function<std::optional<std::string>(const Identifier<Common::ISO::Lang>&)>;

    explicit DataReader(std::shared_ptr<const ResourceProviding> resourceProvider);
    virtual ~DataReader() = default;

    // Each loads its file now; the lookups capture the loaded table and may
    // be called from any thread.
    virtual EntityLookup getHtmlEntity() const;
    virtual CharNames getUnicodeName() const;
    // The scripts of a character as ISO 15924 codes; empty when it has none.
    virtual ScriptsLookup getScripts() const;
    // The name of the first block, in file order, that holds the character.
    virtual BlockLookup getBlock() const;
    virtual CollationLookup getCollationReorder() const;
    // Keys compare by their exact text.
    virtual LanguageLookup getLanguage() const;

    std::vector<ScriptTag> scriptTags() const;
    std::vector<LangSysTag> langSysTags() const;

    const ResourceProviding& resourceProvider() const noexcept { return *resourceProvider_; }

    // The program's reader, over the files in the resources folder.
    static const std::shared_ptr<const DataReader>& shared();

    // The program-wide values, each loaded once from shared() on first use
    // and kept for the life of the process.
    static const EntityLookup& sharedHTMLEntities();
    static const CharNames& sharedCharNames();
    static const std::vector<ScriptTag>& sharedScriptTags();
    static const std::vector<LangSysTag>& sharedLangSysTags();
    static const ScriptsLookup& sharedCharScripts();
    static const BlockLookup& sharedBlocks();
    static const CollationLookup& sharedCollation();
    static const LanguageLookup& sharedLanguages();

    // The display name of a character: its own name, else the name of the
    // first range holding it followed by its code point in upper-case
    // hexadecimal; capitalised by word with "Cjk" written "CJK"
    // ("Latin Capital Letter A", "CJK Unified Ideograph-4E00"). None when
    // neither names it.
    static std::optional<std::string> characterName(std::uint32_t codePoint, const CharNames& names);

    // The one-scalar text of a code point; none above U+10FFFF and for
    // surrogates.
    static std::optional<std::string> text(std::uint32_t codePoint);

    class SharedValues;

private:
    std::shared_ptr<const ResourceProviding> resourceProvider_;
};

// The tables of one reader, each loaded once on first use, also when the load
// fails (it then stays empty). Several threads asking first wait for one load.
class DataReader::SharedValues {
public:
    explicit SharedValues(std::shared_ptr<const DataReader> reader);

    const EntityLookup& htmlEntities() const;
    const CharNames& charNames() const;
    const std::vector<ScriptTag>& scriptTags() const;
    const std::vector<LangSysTag>& langSysTags() const;
    const ScriptsLookup& charScripts() const;
    const BlockLookup& blocks() const;
    const CollationLookup& collation() const;
    const LanguageLookup& languages() const;

private:
    template <typename T>
    struct Once {
        mutable std::once_flag flag;
        mutable T value;
    };

    template <typename T, typename Load>
    const T& load(const Once<T>& slot, Load&& loader) const
    {
        std::call_once(slot.flag, [&] { slot.value = loader(*reader_); });
        return slot.value;
    }

    std::shared_ptr<const DataReader> reader_;
    Once<EntityLookup> htmlEntities_;
    Once<CharNames> charNames_;
    Once<std::vector<ScriptTag>> scriptTags_;
    Once<std::vector<LangSysTag>> langSysTags_;
    Once<ScriptsLookup> charScripts_;
    Once<BlockLookup> blocks_;
    Once<CollationLookup> collation_;
    Once<LanguageLookup> languages_;
};

} // namespace glyphora
