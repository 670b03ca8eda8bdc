#pragma once
// The records of the reference data files shipped with the program (Unicode
// names, blocks and scripts of characters, collation anchors, OpenType script
// and language-system tags, HTML entities, language names) and the names of
// the files. DataReader inherits them, so they read as DataReader::Block and
// so on; they live apart so that the codec and the resource provider can use
// them without the reader.

#include "foundation/Identifier.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace glyphora {

struct DataReaderTypes {
    // The eight files, in this order; the raw value is the file's base name.
    enum class DataFile {
        htmlEntities, // "entities"
        charNames,    // "chars"
        scriptTags,   // "scripts"
        langSysTags,  // "langsys"
        charScripts,  // "charscripts"
        blocks,       // "blocks"
        collation,    // "collation"
        languages,    // "langs"
    };

    static std::string_view rawValue(DataFile file) noexcept;
    // The file whose raw value is exactly `rawValue` (case-sensitive).
    static std::optional<DataFile> dataFile(std::string_view rawValue) noexcept;
    static const std::array<DataFile, 8>& allDataFiles() noexcept;

    // Code points lowerBound...upperBound, both included. A range never ends
    // before it starts: making one that would is a programming error
    // (std::invalid_argument); the file codec checks before it makes one.
    class CodePointRange {
    public:
        CodePointRange(std::uint32_t lowerBound, std::uint32_t upperBound);
        std::uint32_t lowerBound() const noexcept { return lower_; }
        std::uint32_t upperBound() const noexcept { return upper_; }
        bool contains(std::uint32_t codePoint) const noexcept { return lower_ <= codePoint && codePoint <= upper_; }
        bool operator==(const CodePointRange&) const = default;

    private:
        std::uint32_t lower_;
        std::uint32_t upper_;
    };

    // A Unicode block, or a family of characters named by a prefix and their
    // code point ("CJK UNIFIED IDEOGRAPH-").
    struct Block {
        CodePointRange range;
        std::string name;
        bool operator==(const Block&) const = default;
    };

    // Where a character sorts: at the place of `anchor`, and among the
    // characters sharing that anchor by `suborder` (the anchor itself is 0).
    struct CollationReorder {
        std::uint32_t anchor = 0;
        std::int8_t suborder = 0;
        bool operator==(const CollationReorder&) const = default;
    };

    struct CharNames {
        std::vector<Block> ranges; // in file order
        std::unordered_map<std::uint32_t, std::string> names;
        bool operator==(const CharNames&) const = default;
    };

    struct ScriptTag {
        Identifier<Common::OpenType::Script> scriptTag;
        std::string name;
        std::optional<Identifier<Common::ISO::Script>> iso;
        bool operator==(const ScriptTag&) const = default;
    };

    struct LangSysTag {
        Identifier<Common::OpenType::Lang> langSysTag;
        std::string name;
        std::optional<Identifier<Common::ISO::BCP47>> iso;
        bool operator==(const LangSysTag&) const = default;
    };
};

} // namespace glyphora
