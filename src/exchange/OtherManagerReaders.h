#pragma once
// The readers of other font managers' libraries: FontExplorer X, Suitcase
// Fusion (and Connect Fonts), RightFont over their SQLite databases, FontBase
// over its collections file. Each turns the library into groups of tag
// descriptors for the import of extracted sets.

#include "exchange/QueryExtractor.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::exchange {

// Seven sources, in this order: "User Sets", "Server Sets", "Categories",
// "Themes", "Usages", "Classifications", "Ratings". A source whose queries
// fail is logged ("Could not extract") and left out; never throws.
class FontExplorerExtractor : public AppTagExtracting {
public:
    // Sets that carry a type: only memberships of folders and leaf sets count,
    // but every set gives its name to the path names of its descendants.
    struct FontExplorerSetExtractor : TagExtracting {
        std::filesystem::path database;
        std::string fontQuery;
        std::string setQuery;
        std::string folderType;
        std::string leafType;
        std::shared_ptr<const DatabaseSnapshot> snapshot;

        std::vector<TagDescriptor> tagDescriptors() override;
        // The membership rows of kept sets; one "Could not rewrite" warning per dropped id.
        std::vector<QueryExtractor::Row> rewrite(const std::vector<QueryExtractor::Row>& fonts,
                                                 const std::map<std::string, QueryExtractor::Row>& sets) const;
    };

    explicit FontExplorerExtractor(std::filesystem::path input);
    std::vector<ExtractedTags> extract() override;

    // The statements, line for line as the library's schema wants them.
    static const std::string userSetFontsQuery;
    static const std::string userSetsQuery;
    static const std::string serverSetFontsQuery;
    static const std::string serverSetsQuery;
    static std::string splitQuery(const std::string& column);
    static const std::string categoriesQuery;
    static const std::string themesQuery;
    static const std::string usagesQuery;
    static const std::string classificationsQuery;
    static const std::string ratedFontsQuery;
    static const std::string ratingsQuery;

private:
    std::filesystem::path input_;
};

// Six groups: "User Sets", "Favorites", "Keywords", "Styles" and two
// "Classifications". A group that fails is logged and left out; never throws.
class SuitcaseExtractor : public AppTagExtracting {
public:
    explicit SuitcaseExtractor(std::filesystem::path input);
    std::vector<ExtractedTags> extract() override;

    static const std::string setFontsQuery;
    static const std::string setsQuery;
    static const std::string favoriteFontsQuery;
    static const std::string favoritesQuery;
    static const std::string classificationFontsQuery;
    static const std::string assignedClassificationFontsQuery;
    static const std::string classificationsQuery;
    static const std::string keywordFontsQuery;
    static const std::string keywordsQuery;
    static const std::string styleFontsQuery;
    static const std::string stylesQuery;

private:
    std::filesystem::path input_;
};

// One group "Sets" of the collections; throws the first query failure.
class RightFontExtractor : public AppTagExtracting {
public:
    explicit RightFontExtractor(std::filesystem::path input);
    std::vector<ExtractedTags> extract() override;

    static const std::string fontsQuery;
    static const std::string collectionsQuery;

private:
    std::filesystem::path input_;
};

// The collections file ".fontbase/FontBase-Collections.json": one group
// "Sets" of the collections that are not of type "default" and list fonts.
// The file is checked against a size cap before it is read and against a
// depth cap while it is parsed; a file that does not match the expected
// members throws Error<ReadError> and nothing of it is used.
class FontBaseExtractor : public AppTagExtracting, public TagExtracting {
public:
    enum class ReadError {
        unreadable, // missing or not readable
        tooLarge,   // above maxFileBytes, or more than maxValues values
        tooDeep,    // nested deeper than maxDepth
        invalid,    // not JSON, or a member missing or mistyped (the message says which)
    };
    static constexpr std::size_t maxFileBytes = 64u * 1024u * 1024u;
    static constexpr std::size_t maxDepth = 16;
    static constexpr std::size_t maxValues = std::size_t(1) << 22;

    explicit FontBaseExtractor(std::filesystem::path input);
    std::vector<ExtractedTags> extract() override;
    std::vector<TagDescriptor> tagDescriptors() override;

private:
    std::filesystem::path input_;
};

} // namespace glyphora::exchange
