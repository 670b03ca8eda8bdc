#include "exchange/OtherManagerReaders.h"

#include "foundation/BoundedJson.h"
#include "foundation/Error.h"
#include "foundation/Logger.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <system_error>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace glyphora::exchange {

namespace {

std::string errorDescription(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const ErrorBase*>(&error))
        return known->describe();
    return error.what();
}

// One copy of the database for all queries of one reading; a file that
// cannot be copied fails every query with the same error.
struct SharedSnapshot {
    fs::path database;
    std::shared_ptr<const DatabaseSnapshot> snapshot;
    std::exception_ptr failure;

    explicit SharedSnapshot(fs::path file) : database(std::move(file))
    {
        try {
            snapshot = DatabaseSnapshot::make(database);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    std::shared_ptr<const DatabaseSnapshot> get() const
    {
        if (failure)
            std::rethrow_exception(failure);
        return snapshot;
    }
};

// Reads one source; the warning "Could not extract" and none when it fails.
std::optional<ExtractedTags> extractSource(const std::string& name, const std::optional<std::string>& prefix,
                                           const std::function<std::vector<TagDescriptor>()>& read)
{
    Logger::debug({"Extracting", name});
    try {
        return ExtractedTags{name, prefix, read()};
    } catch (const std::exception& error) {
        Logger::warning({"Could not extract", name, errorDescription(error)});
        return std::nullopt;
    }
}

std::string replacingAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// --- FontExplorer X

const std::string FontExplorerExtractor::userSetFontsQuery = "SELECT\n"
                                                             "    sourceItems.serialID,\n"
                                                             "    fonts.psName\n"
                                                             "FROM\n"
                                                             "    sourceItems\n"
                                                             "JOIN setContainers ON sourceItems.serialID == setContainers.serialID\n"
                                                             "JOIN fonts ON setContainers.containerID == fonts.containerID";

const std::string FontExplorerExtractor::userSetsQuery = "SELECT\n"
                                                         "    sourceItems.serialID,\n"
                                                         "    sourceItems.parentSerialID,\n"
                                                         "    sourceItems.title,\n"
                                                         "    sourceItems.type\n"
                                                         "FROM\n"
                                                         "    sourceItems\n"
                                                         "WHERE\n"
                                                         "    title IS NOT NULL;";

const std::string FontExplorerExtractor::serverSetFontsQuery =
    "SELECT\n"
    "    sourcesTable.sourceId,\n"
    "    fontInfoTable.psName\n"
    "FROM\n"
    "    sourcesTable\n"
    "JOIN containerToSetTable ON containerToSetTable.sourceId == sourcesTable.sourceId\n"
    "JOIN containersTable ON containersTable.containerId == containerToSetTable.containerId\n"
    "JOIN fontInfoTable ON fontInfoTable.containerId == containersTable.containerId;";

const std::string FontExplorerExtractor::serverSetsQuery = "SELECT\n"
                                                           "    sourcesTable.sourceId,\n"
                                                           "    sourcesTable.parentSourceId,\n"
                                                           "    sourcesTable.title,\n"
                                                           "    sourcesTable.type\n"
                                                           "FROM\n"
                                                           "    sourcesTable\n"
                                                           "WHERE\n"
                                                           "    sourcesTable.title IS NOT NULL\n"
                                                           "    AND sourcesTable.deleted = 0; -- not deleted";

std::string FontExplorerExtractor::splitQuery(const std::string& column)
{
    static const std::string categories = "WITH split(psName, taggingCategories, str) AS (\n"
                                          "    SELECT psName, '', taggingCategories||' ' FROM fonts\n"
                                          "    UNION ALL SELECT psName,\n"
                                          "    substr(str, 0, instr(str, ' ')),\n"
                                          "    substr(str, instr(str, ' ')+1)\n"
                                          "    FROM split WHERE str !=''\n"
                                          ") SELECT taggingCategories, psName FROM split WHERE taggingCategories != '';";
    return replacingAll(categories, "taggingCategories", column);
}

const std::string FontExplorerExtractor::categoriesQuery = "SELECT\n"
                                                           "    tagging_categories.categoryID,\n"
                                                           "    '',\n"
                                                           "    tagging_categories.name\n"
                                                           "FROM\n"
                                                           "    tagging_categories\n"
                                                           "WHERE\n"
                                                           "    name IS NOT NULL;";

const std::string FontExplorerExtractor::themesQuery = "SELECT\n"
                                                       "    themeID,\n"
                                                       "    '',\n"
                                                       "    name\n"
                                                       "FROM\n"
                                                       "    tagging_themes\n"
                                                       "WHERE\n"
                                                       "    name IS NOT NULL;";

const std::string FontExplorerExtractor::usagesQuery = "SELECT\n"
                                                       "    usageID,\n"
                                                       "    '',\n"
                                                       "    name\n"
                                                       "FROM\n"
                                                       "    tagging_usages\n"
                                                       "WHERE\n"
                                                       "    name IS NOT NULL;";

const std::string FontExplorerExtractor::classificationsQuery = "SELECT\n"
                                                                "    fontClassificationID,\n"
                                                                "    parentID,\n"
                                                                "    title\n"
                                                                "FROM\n"
                                                                "    fontClassifications\n"
                                                                "WHERE\n"
                                                                "    title IS NOT NULL;";

const std::string FontExplorerExtractor::ratedFontsQuery = "SELECT\n"
                                                           "    fonts.rating,\n"
                                                           "    fonts.psName\n"
                                                           "FROM\n"
                                                           "    fonts\n"
                                                           "WHERE fonts.rating > 0";

const std::string FontExplorerExtractor::ratingsQuery = "SELECT\n"
                                                        "    fonts.rating,\n"
                                                        "    '',\n"
                                                        "    fonts.rating\n"
                                                        "FROM\n"
                                                        "    fonts\n"
                                                        "GROUP BY fonts.rating";

std::vector<TagDescriptor> FontExplorerExtractor::FontExplorerSetExtractor::tagDescriptors()
{
    const auto copy = snapshot ? snapshot : DatabaseSnapshot::make(database);
    const auto fonts = QueryExtractor::query(fontQuery, *copy);
    const auto setRows = QueryExtractor::query(setQuery, *copy);
    std::map<std::string, QueryExtractor::Row> byId;
    for (const auto& row : setRows)
        if (!row.empty())
            byId.insert_or_assign(row[0], row);
    return QueryExtractor::extractTags(QueryExtractor::fontSets(setRows), rewrite(fonts, byId));
}

std::vector<QueryExtractor::Row>
FontExplorerExtractor::FontExplorerSetExtractor::rewrite(const std::vector<QueryExtractor::Row>& fonts,
                                                         const std::map<std::string, QueryExtractor::Row>& sets) const
{
    std::vector<QueryExtractor::Row> kept;
    std::set<std::string> reported;
    for (const auto& row : fonts) {
        if (row.empty())
            continue;
        const auto set = sets.find(row[0]);
        const bool keep = set != sets.end() && set->second.size() >= 4
                       && (set->second[3] == folderType || set->second[3] == leafType);
        if (keep) {
            kept.push_back(row);
            continue;
        }
        if (!reported.insert(row[0]).second)
            continue;
        std::string described = row[0];
        if (set != sets.end()) {
            described.clear();
            for (const auto& value : set->second)
                described += (described.empty() ? "" : ", ") + value;
        }
        Logger::warning({"Could not rewrite", described});
    }
    return kept;
}

FontExplorerExtractor::FontExplorerExtractor(fs::path input) : input_(std::move(input)) {}

std::vector<ExtractedTags> FontExplorerExtractor::extract()
{
    const SharedSnapshot copy(input_);
    const auto setReader = [&](const std::string& fontQuery, const std::string& setQuery, const char* folder,
                               const char* leaf) {
        return [&copy, fontQuery, setQuery, folder, leaf] {
            FontExplorerSetExtractor reader;
            reader.database = copy.database;
            reader.fontQuery = fontQuery;
            reader.setQuery = setQuery;
            reader.folderType = folder;
            reader.leafType = leaf;
            reader.snapshot = copy.get();
            return reader.tagDescriptors();
        };
    };
    const auto queryReader = [&](const std::string& fontQuery, const std::string& setQuery) {
        return [&copy, fontQuery, setQuery] {
            return QueryExtractor(copy.database, fontQuery, setQuery, copy.get()).tagDescriptors();
        };
    };
    struct Source {
        std::string name;
        std::optional<std::string> prefix;
        std::function<std::vector<TagDescriptor>()> read;
    };
    const std::vector<Source> sources{
        {"User Sets", std::nullopt, setReader(userSetFontsQuery, userSetsQuery, "8", "7")},
        {"Server Sets", std::nullopt, setReader(serverSetFontsQuery, serverSetsQuery, "3", "2")},
        {"Categories", "fex-categories", queryReader(splitQuery("taggingCategories"), categoriesQuery)},
        {"Themes", "fex-themes", queryReader(splitQuery("taggingThemes"), themesQuery)},
        {"Usages", "fex-usages", queryReader(splitQuery("taggingUsages"), usagesQuery)},
        {"Classifications", "fex-classification", queryReader(splitQuery("fontClassificationIds"), classificationsQuery)},
        {"Ratings", "fex-ratings", queryReader(ratedFontsQuery, ratingsQuery)},
    };
    std::vector<ExtractedTags> entries;
    for (const auto& source : sources)
        if (auto entry = extractSource(source.name, source.prefix, source.read))
            entries.push_back(std::move(*entry));
    return entries;
}

// --- Suitcase

const std::string SuitcaseExtractor::setFontsQuery = "SELECT\n"
                                                     "    FontSet.id,\n"
                                                     "    FontFace.postscript_name\n"
                                                     "FROM\n"
                                                     "    FontSet\n"
                                                     "JOIN FontFaceSet ON FontFaceSet.FontSet_id == FontSet.id\n"
                                                     "JOIN FontFace ON FontFaceSet.FontFace_id == FontFace.id";

const std::string SuitcaseExtractor::setsQuery = "SELECT\n"
                                                 "    FontSet.id,\n"
                                                 "    FontSet.parentSet_id,\n"
                                                 "    FontSet.name\n"
                                                 "FROM\n"
                                                 "    FontSet\n"
                                                 "WHERE FontSet.workgroup_id != 1 -- hide 'local' and 'system' sets\n"
                                                 "-- AND FontSet.workgroup_id == 4 -- specific workgroup only";

const std::string SuitcaseExtractor::favoriteFontsQuery = "SELECT\n"
                                                          "    1,\n"
                                                          "    FontFace.postscript_name\n"
                                                          "FROM\n"
                                                          "    Favorite\n"
                                                          "JOIN FontFace ON FontFace.id == Favorite.FontFace_id";

const std::string SuitcaseExtractor::favoritesQuery = "SELECT\n"
                                                      "    1,\n"
                                                      "    '',\n"
                                                      "    \"Favorites\"";

const std::string SuitcaseExtractor::classificationFontsQuery =
    "SELECT\n"
    "    FontClassification.id,\n"
    "    FontFace.postscript_name\n"
    "FROM\n"
    "    FontClassification\n"
    "JOIN FontFaceClassification ON FontFaceClassification.FontClassification_id == FontClassification.id\n"
    "JOIN FontFace ON FontFaceClassification.FontFace_id == FontFace.id";

const std::string SuitcaseExtractor::assignedClassificationFontsQuery =
    "SELECT\n"
    "    FontClassification.id,\n"
    "    FontFace.postscript_name\n"
    "FROM\n"
    "    FontClassification\n"
    "JOIN FontFace ON FontClassification.id == FontFace.assigned_classification_id";

const std::string SuitcaseExtractor::classificationsQuery = "SELECT\n"
                                                            "    FontClassification.id,\n"
                                                            "    '',\n"
                                                            "    FontClassification.\"value\"\n"
                                                            "FROM\n"
                                                            "    FontClassification\n"
                                                            "WHERE value != \"--\"";

const std::string SuitcaseExtractor::keywordFontsQuery = "SELECT\n"
                                                         "    FontKeyword.id,\n"
                                                         "    FontFace.postscript_name\n"
                                                         "FROM\n"
                                                         "    FontKeyword\n"
                                                         "JOIN FontFaceKeyword ON FontFaceKeyword.FontKeyword_id == FontKeyword.id\n"
                                                         "JOIN FontFace ON FontFaceKeyword.FontFace_id == FontFace.id";

const std::string SuitcaseExtractor::keywordsQuery = "SELECT\n"
                                                     "    FontKeyword.id,\n"
                                                     "    '',\n"
                                                     "    FontKeyword.keyword\n"
                                                     "FROM\n"
                                                     "    FontKeyword";

const std::string SuitcaseExtractor::styleFontsQuery = "SELECT\n"
                                                       "    FontStyle.id,\n"
                                                       "    FontFace.postscript_name\n"
                                                       "FROM\n"
                                                       "    FontStyle\n"
                                                       "JOIN FontFaceStyle ON FontFaceStyle.FontStyle_id == FontStyle.id\n"
                                                       "JOIN FontFace ON FontFaceStyle.FontFace_id == FontFace.id";

const std::string SuitcaseExtractor::stylesQuery = "SELECT\n"
                                                   "    FontStyle.id,\n"
                                                   "    '',\n"
                                                   "    FontStyle.\"style\"\n"
                                                   "FROM\n"
                                                   "    FontStyle";

SuitcaseExtractor::SuitcaseExtractor(fs::path input) : input_(std::move(input)) {}

std::vector<ExtractedTags> SuitcaseExtractor::extract()
{
    const SharedSnapshot copy(input_);
    struct Group {
        std::string name;
        std::optional<std::string> prefix;
        const std::string& fontQuery;
        const std::string& setQuery;
    };
    const std::vector<Group> groups{
        {"User Sets", std::nullopt, setFontsQuery, setsQuery},
        {"Favorites", std::nullopt, favoriteFontsQuery, favoritesQuery},
        {"Keywords", "suitcase-keyword", keywordFontsQuery, keywordsQuery},
        {"Styles", "suitcase-style", styleFontsQuery, stylesQuery},
        {"Classifications", "suitcase-classification", classificationFontsQuery, classificationsQuery},
        {"Classifications", "suitcase-classification", assignedClassificationFontsQuery, classificationsQuery},
    };
    std::vector<ExtractedTags> entries;
    for (const auto& group : groups) {
        auto entry = extractSource(group.name, group.prefix, [&] {
            return QueryExtractor(copy.database, group.fontQuery, group.setQuery, copy.get()).tagDescriptors();
        });
        if (entry)
            entries.push_back(std::move(*entry));
    }
    return entries;
}

// --- RightFont

const std::string RightFontExtractor::fontsQuery = "SELECT\n"
                                                   "    fontCollection.collection_id,\n"
                                                   "    font.postscriptName\n"
                                                   "FROM\n"
                                                   "    font\n"
                                                   "    JOIN fontCollection ON font.id == fontCollection.font_id";

const std::string RightFontExtractor::collectionsQuery = "SELECT id, parent, name\n"
                                                         "FROM collection";

RightFontExtractor::RightFontExtractor(fs::path input) : input_(std::move(input)) {}

std::vector<ExtractedTags> RightFontExtractor::extract()
{
    return {ExtractedTags{"Sets", std::nullopt, QueryExtractor(input_, fontsQuery, collectionsQuery).tagDescriptors()}};
}

// --- FontBase

namespace {

using FontBaseError = FontBaseExtractor::ReadError;

const json& member(const json& object, const char* name, json::value_t type, const std::string& where)
{
    const auto found = object.find(name);
    if (found == object.end())
        raise(FontBaseError::invalid, where + " has no \"" + name + "\"");
    if (found->type() != type)
        raise(FontBaseError::invalid, where + ": \"" + name + "\" has the wrong type");
    return *found;
}

} // namespace

FontBaseExtractor::FontBaseExtractor(fs::path input) : input_(std::move(input)) {}

std::vector<ExtractedTags> FontBaseExtractor::extract()
{
    return {ExtractedTags{"Sets", std::nullopt, tagDescriptors()}};
}

std::vector<TagDescriptor> FontBaseExtractor::tagDescriptors()
{
    std::error_code error;
    const auto size = fs::file_size(input_, error);
    if (error)
        raise(ReadError::unreadable, input_.string() + ": " + error.message());
    if (size > maxFileBytes)
        raise(ReadError::tooLarge, input_.string() + " holds " + std::to_string(size) + " bytes");
    std::ifstream in(input_, std::ios::binary);
    if (!in)
        raise(ReadError::unreadable, input_.string());
    std::string bytes;
    bytes.reserve(size);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes.size() > maxFileBytes)
        raise(ReadError::tooLarge, input_.string());

    const json document = parseBoundedJson(bytes, {maxFileBytes, maxDepth, maxValues}, ReadError::tooLarge,
                                           ReadError::tooDeep, ReadError::invalid);
    if (!document.is_object())
        raise(ReadError::invalid, "the file is no object");

    // Every collection is checked before any is used: a bad one fails the file.
    struct Collection {
        std::string name;
        std::string type;
        std::vector<std::string> ids;
    };
    std::vector<Collection> collections;
    for (const auto& [key, value] : member(document, "collections", json::value_t::object, "the file").items()) {
        const std::string where = "collection " + key;
        if (!value.is_object())
            raise(ReadError::invalid, where + " is no object");
        member(value, "id", json::value_t::string, where);
        Collection collection;
        collection.name = member(value, "name", json::value_t::string, where).get<std::string>();
        collection.type = member(value, "type", json::value_t::string, where).get<std::string>();
        const auto& ids = member(member(value, "query", json::value_t::object, where), "ids", json::value_t::array, where);
        for (const auto& id : ids) {
            if (!id.is_string())
                raise(ReadError::invalid, where + ": \"ids\" holds a value that is no string");
            collection.ids.push_back(id.get<std::string>());
        }
        collections.push_back(std::move(collection));
    }

    std::vector<TagDescriptor> descriptors;
    for (auto& collection : collections) {
        if (collection.type == "default" || collection.ids.empty())
            continue;
        if (auto tag = tagFromOtherManagerName(collection.name))
            descriptors.push_back({std::move(*tag), std::move(collection.ids)});
    }
    return descriptors;
}

} // namespace glyphora::exchange
