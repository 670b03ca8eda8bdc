#include "TagTestSupport.h"
#include "foundation/TextHelpers.h"
#include "parsing/FontDataExtractor.h"
#include "parsing/GlyphMeasurer.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/migrations/FontDataMigration.h"
#include "storage/migrations/FontDataRereader.h"
#include "storage/migrations/FontMigrator.h"
#include "storage/repos/LanguageRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedVarAxis.h"
#include "storage/migrations/PartialFontUpdater.h"
#include "storage/repos/VariationRepo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

using namespace glyphora;
using namespace glyphora::testing;
using Type = StorableBookmarkType;
using Update = FontMigrator::Update;
using BookmarkUpdate = FontMigrator::BookmarkUpdate;
namespace fs = std::filesystem;

namespace {

struct MigrationLibrary : TagLibrary {
    FontMigrator migrator{db->configuration()};

    ManagedFont stored(const std::string& id) { return storedRecord<ManagedFont>(*db, id); }
    void change(const std::string& id, const std::function<void(ManagedFont&)>& edit)
    {
        db->write([&] { db->modify<ManagedFont>(stored(id).key, edit); });
    }
    std::optional<ManagedBookmark> bookmarkWithID(const std::string& id)
    {
        return db->objectForPrimaryKey<ManagedBookmark>(id);
    }
    // The names of a font's records in one of its lists.
    template <typename T>
    Names namesIn(ListOf<ManagedFont, T> list, const std::string& id)
    {
        Names names;
        for (const auto& record : db->listObjects(list, stored(id).key))
            names.push_back(record.name);
        return names;
    }
    ManagedFamily familyNamed(const std::string& name)
    {
        return db->objectForPrimaryKey<ManagedFamily>(name).value_or(ManagedFamily());
    }
};

// A partial that appends a mark to the font's notes.
Update::Partial mark(const std::string& text)
{
    return {[text](ManagedFont& font) { font.notes += text; }};
}

} // namespace

// --- Repairs over all fonts

TEST(FontMigrator, NegativeDescendersBecomePositive)
{
    MigrationLibrary lib;
    const std::pair<double, double> cases[] = {{-200, 200}, {0, 0}, {150, 150}, {-0.25, 0.25}};
    int n = 0;
    for (auto [before, after] : cases) {
        const std::string id = "f" + std::to_string(n++);
        lib.font(id);
        lib.change(id, [before](ManagedFont& f) { f.descender = before; });
    }
    lib.migrator.fixNegativeDescenders();
    n = 0;
    for (auto [before, after] : cases)
        EXPECT_EQ(lib.stored("f" + std::to_string(n++)).descender, after) << before;
}

TEST(FontMigrator, RemoveEmptyMissingKeepsRecordsWithUserData)
{
    MigrationLibrary lib;
    auto tag = lib.userTags({"Mine"})[0];
    lib.db->write([&] {
        for (const char* name : {"empty", "tagged", "family", "notes"}) {
            ManagedMissing missing;
            missing.name = name;
            if (missing.name == "family")
                missing.family = "Custom";
            if (missing.name == "notes")
                missing.notes = "kept";
            lib.db->add(missing);
            if (missing.name == "tagged")
                lib.db->appendToList(ManagedMissing::tags, missing.key, tag.key);
        }
    });
    lib.migrator.removeEmptyMissing();
    Names left;
    for (const auto& missing : lib.db->objects<ManagedMissing>({{}, {{"name", true}}}))
        left.push_back(missing.name);
    EXPECT_EQ(left, (Names{"family", "notes", "tagged"}));
}

TEST(FontMigrator, PrintGenericPropsShowsTheFirstDigest)
{
    MigrationLibrary lib;
    ::testing::internal::CaptureStdout();
    lib.migrator.printGenericProps();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Library store generic properties 0\n");
    lib.font("a");
    lib.change("a", [](ManagedFont& f) { f.digest = -42; });
    lib.font("b");
    ::testing::internal::CaptureStdout();
    lib.migrator.printGenericProps();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Library store generic properties -42\n");
}

// --- Updates per bookmark

TEST(FontMigrator, UpdateAppliesUpdatesAndDropsTheFontsWithoutOne)
{
    MigrationLibrary lib;
    lib.userTags({"Mine"});
    auto family = lib.family("Gone");
    auto all = lib.bookmark("all", "/all.ttc", Type::explicitlyImportedFile);
    auto partial = lib.bookmark("partial", "/partial.ttc", Type::explicitlyImportedFile);
    auto lost = lib.bookmark("lost", "/lost.otf", Type::implicitlyImportedFile);
    auto kept = lib.bookmark("kept", "/kept.otf", Type::implicitlyImportedFile);
    lib.db->write([&] {
        for (auto key : {all.key, partial.key})
            lib.db->modify<ManagedBookmark>(key, [](ManagedBookmark& b) { b.isContainer = true; });
    });
    lib.font("a1", "", {}, all.key);
    lib.font("a2", "", {}, all.key);
    lib.font("p1", "", {}, partial.key);
    lib.font("p2", "", {"Mine"}, partial.key);
    lib.font("p3", "", {}, partial.key);
    lib.font("l1", "", {"Mine"}, lost.key, family.key);
    lib.font("k1", "", {}, kept.key);

    RemovedFontsRecorder removed(lib.db);
    CommitCounter commits;
    lib.migrator.update(
        {
            BookmarkUpdate("all", true, {{"a2", {mark("x"), mark("y")}}, {"a1", {mark("z")}}}),
            // An update for a font of another file does nothing.
            BookmarkUpdate("partial", true, {{"p1", {mark("p")}}, {"k1", {mark("!")}}}),
            BookmarkUpdate("lost", true, {}),
            BookmarkUpdate("kept"),
            BookmarkUpdate("unknown", true, {{"a1", {mark("!")}}}),
        },
        23);

    EXPECT_EQ(commits.commits, 1);
    EXPECT_EQ(lib.stored("a2").notes, "xy");
    EXPECT_EQ(lib.stored("a1").notes, "z");
    EXPECT_EQ(lib.stored("p1").notes, "p");
    EXPECT_EQ(lib.stored("k1").notes, "");
    EXPECT_EQ(lib.fontIDs(), (Names{"a1", "a2", "p1", "k1"}));

    // Every font of "all" was updated: its flag stays.
    EXPECT_TRUE(lib.bookmarkWithID("all")->isContainer);
    EXPECT_FALSE(lib.bookmarkWithID("partial")->isContainer);
    EXPECT_FALSE(lib.bookmarkWithID("lost"));
    for (const char* id : {"all", "partial", "kept"})
        EXPECT_EQ(lib.bookmarkWithID(id)->migration, 23) << id;

    // What left keeps its user data; the family of its only font went with it.
    Names missing;
    for (const auto& record : lib.db->objects<ManagedMissing>({{}, {{"name", true}}}))
        missing.push_back(record.name);
    EXPECT_EQ(missing.size(), 2u);
    EXPECT_FALSE(lib.db->objectForPrimaryKey<ManagedFamily>(std::string("Gone")));
    ASSERT_EQ(removed.notices.size(), 1u);
    EXPECT_EQ(removed.notices[0].ids, (Names{"p2", "p3", "l1"}));
    EXPECT_FALSE(removed.notices[0].inWriteTransaction);
}

// --- The partial updaters

TEST(PartialFontUpdater, MigratablesAreTheBookmarksOfTheFontsEachSelects)
{
    MigrationLibrary lib;
    auto b1 = lib.bookmark("b1", "/1.otf", Type::explicitlyImportedFile);
    auto b2 = lib.bookmark("b2", "/2.otf", Type::explicitlyImportedFile);
    auto b3 = lib.bookmark("b3", "/3.otf", Type::explicitlyImportedFile);
    lib.font("complete", "", {}, b1.key);
    lib.change("complete", [](ManagedFont& f) {
        f.version = "1.0";
        f.subFamilyName = "Regular";
        f.manufacturer = "M";
    });
    lib.font("bare", "", {}, b2.key);
    lib.change("bare", [](ManagedFont& f) { f.familyName = ""; });
    lib.font("variable", "", {}, b3.key);
    lib.change("variable", [](ManagedFont& f) {
        f.version = "2.0";
        f.subFamilyName = "Bold";
        f.xRatio = 0.5;
    });
    lib.font("loose"); // no bookmark
    lib.db->write([&] {
        auto features = FeatureRepo(lib.db).features({"variableDisplay", "OpenType"});
        lib.db->appendToList(ManagedFont::features, lib.stored("variable").key, features[0].key);
        lib.db->appendToList(ManagedFont::features, lib.stored("complete").key, features[1].key);
    });

    using Set = std::unordered_set<std::string>;
    EXPECT_EQ(PartialFontUpdaterV2(std::make_shared<FeatureRepo>(lib.db)).migratables(), (Set{"b2"}));
    EXPECT_EQ(PartialFontUpdaterV4(lib.db->configuration()).migratables(), (Set{"b2"}));
    EXPECT_EQ(PartialFontUpdaterV7(std::make_shared<LanguageRepo>(lib.db)).migratables(), (Set{"b2"}));
    PartialFontUpdaterV8 v8(std::make_shared<VariationRepo>(lib.db), "variableDisplay");
    EXPECT_EQ(v8.migratables(), (Set{"b2", "b3"}));
    EXPECT_TRUE(v8.needsUpdate("b3"));
    EXPECT_FALSE(v8.needsUpdate("b1"));
    EXPECT_EQ(PartialFontUpdaterV10(lib.db->configuration()).migratables(), (Set{"b2"}));
}

TEST(PartialFontUpdater, V2FillsNamesAndNarrowsTheFamilysLocalizedName)
{
    struct Case {
        std::optional<std::string> familyLocalized;
        std::optional<std::string> dataLocalized;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"Sans Text", "Sans Display", "Sans "},
        {std::nullopt, "Sans Display", "Sans Display"},
        {"Sans", "Sans", "Sans"},
        {"Sans", std::nullopt, "Sans"},
        {"Alpha", "Beta", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.familyLocalized.value_or("<none>") + " + " + c.dataLocalized.value_or("<none>"));
        MigrationLibrary lib;
        auto family = lib.family("Fam");
        lib.db->write([&] {
            lib.db->modify<ManagedFamily>(family.key, [&](ManagedFamily& f) {
                f.localizedName = c.familyLocalized;
                f.updateSortName();
            });
        });
        auto bm = lib.bookmark("b", "/b.otf", Type::explicitlyImportedFile);
        lib.font("f", "", {}, bm.key, family.key);
        PartialFontUpdaterV2 v2(std::make_shared<FeatureRepo>(lib.db));
        PartialFontUpdaterV2::Data data{{"OpenType", "commonLigatures"}, "Fam Regular", "Fam Normal",
                                        c.dataLocalized, 0.48, "Maker", std::nullopt};
        lib.migrator.update({BookmarkUpdate("b", true, {{"f", {{v2.applier(data)}}}})}, 2);

        auto font = lib.stored("f");
        EXPECT_EQ(font.displayName, "Fam Regular");
        EXPECT_EQ(font.localizedDisplayName, "Fam Normal");
        EXPECT_EQ(font.xRatio, 0.48);
        EXPECT_EQ(font.manufacturer, "Maker");
        EXPECT_EQ(font.designer, std::nullopt);
        EXPECT_EQ(lib.namesIn(ManagedFont::features, "f"), (Names{"OpenType", "commonLigatures"}));
        auto stored = lib.familyNamed("Fam");
        EXPECT_EQ(stored.localizedName, c.expected);
        EXPECT_EQ(stored.sortName, lowercased(c.expected.value_or("")) + "fam");
    }
}

TEST(PartialFontUpdater, ListsAreFilledOnlyWhenEmpty)
{
    MigrationLibrary lib;
    auto family = lib.family("Fam");
    auto bm = lib.bookmark("b", "/b.ttc", Type::explicitlyImportedFile);
    lib.font("empty", "Empty-Regular", {}, bm.key, family.key);
    lib.font("full", "Full-Regular", {}, bm.key, family.key);
    lib.font("orphan", "Orphan-Regular", {}, bm.key);
    for (const char* id : {"empty", "full", "orphan"})
        lib.change(id, [](ManagedFont& f) { f.familyName = ""; });
    lib.db->write([&] {
        const auto full = lib.stored("full").key;
        lib.db->appendToList(ManagedFont::features, full, FeatureRepo(lib.db).features({"Kept"})[0].key);
        lib.db->appendToList(ManagedFont::languages, full, LanguageRepo(lib.db).languages({"de"})[0].key);
        lib.db->appendToList(ManagedFont::variationAxes, full,
                             VariationRepo(lib.db).axes({{0x77647468, "Width", std::nullopt}})[0].key);
    });

    PartialFontUpdaterV2 v2(std::make_shared<FeatureRepo>(lib.db));
    PartialFontUpdaterV7 v7(std::make_shared<LanguageRepo>(lib.db));
    PartialFontUpdaterV8 v8(std::make_shared<VariationRepo>(lib.db), "variableDisplay");
    PartialFontUpdaterV4 v4(lib.db->configuration());
    PartialFontUpdaterV10 v10(lib.db->configuration());
    PartialFontUpdaterV17 v17;
    PartialFontUpdaterV2::Data features{{"OpenType"}, "Name", std::nullopt, std::nullopt, 0.5, std::nullopt,
                                        "Designer"};
    PartialFontUpdaterV7::Data languages{{"fr", "fr-CA", "en"}};
    PartialFontUpdaterV8::Data axes{{{0x77676874, "Weight", std::nullopt}}};
    auto partials = [&] {
        return std::vector<Update::Partial>{{v2.applier(features)},
                                            {v7.applier(languages)},
                                            {v8.applier(axes)},
                                            {v8.applier({})},
                                            {v4.applier({"Version 2.0"})},
                                            {v10.applier({"Bold", "Gras"})},
                                            {v17.applier({-7})}};
    };
    LogLines log;
    lib.migrator.update({BookmarkUpdate("b", true, {{"empty", partials()}, {"full", partials()},
                                                    {"orphan", partials()}})},
                        17);

    EXPECT_EQ(lib.namesIn(ManagedFont::features, "empty"), Names{"OpenType"});
    EXPECT_EQ(lib.namesIn(ManagedFont::languages, "empty"), (Names{"fr", "en"}));
    EXPECT_EQ(lib.namesIn(ManagedFont::variationAxes, "empty"), Names{"Weight"});
    EXPECT_EQ(lib.namesIn(ManagedFont::features, "full"), Names{"Kept"});
    EXPECT_EQ(lib.namesIn(ManagedFont::languages, "full"), Names{"de"});
    EXPECT_EQ(lib.namesIn(ManagedFont::variationAxes, "full"), Names{"Width"});
    for (const char* id : {"empty", "full"}) {
        auto font = lib.stored(id);
        EXPECT_EQ(font.familyName, "Fam");
        EXPECT_EQ(font.version, "Version 2.0");
        EXPECT_EQ(font.subFamilyName, "Bold");
        EXPECT_EQ(font.localizedSubFamilyName, "Gras");
        EXPECT_EQ(font.digest2, -7);
        EXPECT_EQ(font.designer, "Designer");
    }
    // A font without a family keeps its family name, and the log says so.
    EXPECT_EQ(lib.stored("orphan").familyName, "");
    auto lines = log.linesStartingWith("Could not find family for font");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLines::Level::error);
    EXPECT_EQ(lines[0].items, (Names{"Could not find family for font", "Orphan-Regular"}));
}

// --- Reading the files again

namespace {

// What a face read from the file says, for comparison.
struct FaceFacts {
    std::string postScriptName, displayName, familyName;
    std::optional<std::string> version, subFamilyName, manufacturer, designer;
    double xRatio = 0;
    std::int64_t digest2 = 0;
    std::vector<std::string> features;
    std::size_t axes = 0;
};

std::vector<FaceFacts> readFaces(const fs::path& file)
{
    std::vector<FaceFacts> facts;
    for (int i = 0; i < FontFace::faceCount(file); ++i) {
        FontDataExtractor face(std::make_shared<const FontFace>(file, i));
        facts.push_back({face.postScriptName(), face.displayName(), face.familyName(), face.version(),
                         face.subFamilyName(), face.manufacturer(), face.designer(),
                         GlyphMeasurer::xRatio(face.font()), face.digest2(),
                         FeatureStorage::featureNames(face.info()), face.variationAxes().size()});
    }
    return facts;
}

} // namespace

TEST(FontDataRereader, FillsWhatOlderVersionsDidNotStoreAndKeepsFontsOfUnreadableFiles)
{
    MigrationLibrary lib;
    const fs::path folder = makeTempDir("reread");
    const fs::path collection = folder / "GlyphoraTest.ttc", variable = folder / "GlyphoraTestVariable.ttf";
    fs::copy_file(fixture("fonts/GlyphoraTest.ttc"), collection);
    fs::copy_file(fixture("fonts/GlyphoraTestVariable.ttf"), variable);
    const auto collectionFaces = readFaces(collection);
    const auto variableFaces = readFaces(variable);
    ASSERT_EQ(collectionFaces.size(), 2u);
    // The files say what the stored fonts lack.
    ASSERT_TRUE(collectionFaces[0].version && collectionFaces[0].subFamilyName);
    ASSERT_GT(collectionFaces[0].xRatio, 0);

    // Fonts as an old version stored them: names and family only.
    auto family = lib.family("Old");
    auto addFile = [&](const std::string& id, const fs::path& path, const std::vector<FaceFacts>& faces) {
        auto bm = lib.bookmark(id, path.string(), Type::explicitlyImportedFile);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const std::string fontID = id + "-" + std::to_string(i);
            lib.font(fontID, faces[i].postScriptName, {}, bm.key, family.key);
            lib.change(fontID, [](ManagedFont& f) { f.familyName = ""; });
        }
        return bm;
    };
    addFile("ttc", collection, collectionFaces);
    addFile("var", variable, variableFaces);
    // A face the file no longer holds.
    lib.font("ttc-gone", "NoSuchFace-Regular", {}, lib.bookmarkWithID("ttc")->key, family.key);
    lib.change("ttc-gone", [](ManagedFont& f) { f.notes = "keep my notes"; });
    // A file that is gone, and one that is no font any more.
    const fs::path damaged = folder / "Damaged.otf";
    writeFile(damaged, "not a font at all");
    addFile("gone", folder / "Gone.otf", {collectionFaces[0]});
    addFile("damaged", damaged, {collectionFaces[1]});

    auto features = std::make_shared<FeatureRepo>(lib.db);
    PartialFontUpdaterV2 v2(features);
    PartialFontUpdaterV4 v4(lib.db->configuration());
    PartialFontUpdaterV7 v7(std::make_shared<LanguageRepo>(lib.db));
    PartialFontUpdaterV8 v8(std::make_shared<VariationRepo>(lib.db), "variableDisplay");
    PartialFontUpdaterV10 v10(lib.db->configuration());
    PartialFontUpdaterV17 v17;
    FontDataRereader reader({&v2, &v4, &v7, &v8, &v10, &v17});

    std::vector<BookmarkUpdate> entries;
    std::map<std::string, std::int64_t> levelsBefore;
    for (const auto& bookmark : lib.db->objects<ManagedBookmark>())
        levelsBefore[bookmark.id] = bookmark.migration;
    LogLines log;
    for (const auto& bookmark : lib.db->objects<ManagedBookmark>()) {
        auto entry = reader.entry(bookmark, lib.db->backLinks(ManagedBookmark::fonts, bookmark.key));
        // An unreadable file gets no entry at all.
        EXPECT_EQ(entry.has_value(), bookmark.id == "ttc" || bookmark.id == "var") << bookmark.id;
        if (entry) {
            EXPECT_TRUE(entry->needsUpdate) << bookmark.id;
            entries.push_back(std::move(*entry));
        }
    }
    RemovedFontsRecorder removed(lib.db);
    lib.migrator.update(entries, 19);

    auto check = [&](const std::string& id, const FaceFacts& facts) {
        SCOPED_TRACE(id);
        auto font = lib.stored(id);
        EXPECT_EQ(font.name, facts.postScriptName);
        EXPECT_EQ(font.displayName, facts.displayName);
        EXPECT_EQ(font.familyName, "Old");
        EXPECT_EQ(font.version, facts.version);
        EXPECT_EQ(font.subFamilyName, facts.subFamilyName);
        EXPECT_EQ(font.manufacturer, facts.manufacturer);
        EXPECT_EQ(font.designer, facts.designer);
        EXPECT_DOUBLE_EQ(font.xRatio, facts.xRatio);
        EXPECT_EQ(font.digest2, facts.digest2);
        // The feature repository puts the keys it creates first.
        auto stored = lib.namesIn(ManagedFont::features, id);
        auto expected = facts.features;
        std::sort(stored.begin(), stored.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(lib.db->listKeys(ManagedFont::variationAxes, font.key).size(),
                  facts.axes);
    };
    check("ttc-0", collectionFaces[0]);
    check("ttc-1", collectionFaces[1]);
    check("var-0", variableFaces[0]);
    EXPECT_GT(variableFaces[0].axes, 0u);

    // The fonts of files that could not be read stay as they were.
    for (const char* id : {"gone-0", "damaged-0"}) {
        auto font = lib.stored(id);
        EXPECT_EQ(font.familyName, "") << id;
        EXPECT_EQ(font.version, std::nullopt) << id;
    }
    for (const char* id : {"ttc", "var"})
        EXPECT_EQ(lib.bookmarkWithID(id)->migration, 19) << id;
    // Unread files keep their level: the next run tries them again.
    for (const char* id : {"gone", "damaged"})
        EXPECT_EQ(lib.bookmarkWithID(id)->migration, levelsBefore.at(id)) << id;
    EXPECT_EQ(log.linesStartingWith("Could not read font file again").size(), 2u);

    // The face the collection no longer holds left, its notes kept.
    EXPECT_FALSE(lib.db->objectForPrimaryKey<ManagedFont>(std::string("ttc-gone")));
    ASSERT_EQ(removed.notices.size(), 1u);
    EXPECT_EQ(removed.notices[0].ids, Names{"ttc-gone"});
    EXPECT_EQ(lib.db->count<ManagedMissing>(), 1);
}

TEST(FontDataRereader, AFileNoUpdaterNeedsIsNotRead)
{
    MigrationLibrary lib;
    auto bm = lib.bookmark("b", "/nowhere/x.otf", Type::explicitlyImportedFile);
    lib.font("f", "X", {}, bm.key);
    lib.change("f", [](ManagedFont& f) {
        f.version = "1";
        f.subFamilyName = "Regular";
    });
    PartialFontUpdaterV4 v4(lib.db->configuration());
    PartialFontUpdaterV10 v10(lib.db->configuration());
    LogLines log;
    auto entry = FontDataRereader({nullptr, &v4, nullptr, nullptr, &v10, nullptr})
                     .entry(*lib.bookmarkWithID("b"), lib.db->backLinks(ManagedBookmark::fonts, bm.key));
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->needsUpdate);
    EXPECT_TRUE(entry->updates.empty());
    EXPECT_TRUE(log.lines().empty());
}

// --- The whole font data step over a library

namespace {

class RecordingProgress final : public ProgressUpdatable {
public:
    void increment() override { increment(1); }
    void increment(std::int64_t count) override
    {
        std::lock_guard lock(mutex);
        steps.push_back(count);
    }
    std::mutex mutex;
    std::vector<std::int64_t> steps;
};

void setLevel(MigrationLibrary& lib, const std::string& bookmarkID, std::int64_t level)
{
    auto bookmark = *lib.bookmarkWithID(bookmarkID);
    lib.db->write([&] {
        bookmark.migration = level;
        lib.db->update(bookmark);
    });
}

} // namespace

TEST(FontDataMigration, EachFileGetsOnlyWhatItsLevelLacks)
{
    MigrationLibrary lib;
    const fs::path folder = makeTempDir("fontdata");
    const fs::path file = folder / "GlyphoraTest-Regular.otf";
    fs::copy_file(fixture("fonts/GlyphoraTest-Regular.otf"), file);
    const auto faces = readFaces(file);
    ASSERT_EQ(faces.size(), 1u);
    ASSERT_TRUE(faces[0].version);

    struct Case {
        std::string id;
        std::string path;
        std::int64_t level;
        std::int64_t levelAfter;
        std::int64_t digest2After;
        std::optional<std::string> versionAfter;
    };
    const std::vector<Case> cases{
        // Level 16: the second digest only; the version (a level 3 fact) is not read.
        {"at16", file.string(), 16, 19, faces[0].digest2, std::nullopt},
        // Level 18: nothing to read; the level still rises.
        {"at18", file.string() + "-copy", 18, 19, 0, std::nullopt},
        // Level 3: the version as well.
        {"at3", file.string() + "-third", 3, 19, faces[0].digest2, faces[0].version},
        // Gone: no record, so the fonts and the level stay.
        {"gone", (folder / "Gone.otf").string(), 2, 2, 0, std::nullopt},
    };
    fs::copy_file(file, file.string() + "-copy");
    fs::copy_file(file, file.string() + "-third");
    for (const auto& c : cases) {
        auto bm = lib.bookmark(c.id, c.path, Type::explicitlyImportedFile);
        lib.font(c.id + "-font", faces[0].postScriptName, {}, bm.key);
        lib.change(c.id + "-font", [](ManagedFont& f) {
            f.digest2 = 0;
            f.version = std::nullopt;
        });
        setLevel(lib, c.id, c.level);
    }

    RecordingProgress progress;
    const auto result = FontDataMigration(lib.db->configuration()).migrate(19, &progress);
    EXPECT_EQ(result.found, cases.size());
    EXPECT_EQ(result.stillBelow, 1u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(lib.bookmarkWithID(c.id)->migration, c.levelAfter);
        const auto font = lib.stored(c.id + "-font");
        EXPECT_EQ(font.digest2, c.digest2After);
        EXPECT_EQ(font.version, c.versionAfter);
    }
}

TEST(FontDataMigration, FilesAreReadInSlicesOfTwenty)
{
    EXPECT_EQ(FontDataMigration::pieces({}, 20).size(), 0u);
    std::vector<std::string> ids;
    for (int i = 0; i < 45; ++i)
        ids.push_back("b" + std::to_string(i));
    const auto slices = FontDataMigration::pieces(ids, 20);
    std::vector<std::size_t> sizes;
    for (const auto& slice : slices)
        sizes.push_back(slice.size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{20, 20, 5}));
    EXPECT_EQ(slices[2].front(), "b40");

    MigrationLibrary lib;
    const fs::path folder = makeTempDir("fontdata");
    for (const auto& id : ids) {
        const fs::path file = folder / (id + ".otf");
        fs::copy_file(fixture("fonts/GlyphoraTest-Regular.otf"), file);
        auto bm = lib.bookmark(id, file.string(), Type::explicitlyImportedFile);
        lib.font(id + "-font", "GlyphoraTest-Regular", {}, bm.key);
        setLevel(lib, id, 17);
    }
    RecordingProgress progress;
    const auto result = FontDataMigration(lib.db->configuration()).migrate(19, &progress);
    EXPECT_EQ(result.found, 45u);
    EXPECT_EQ(result.stillBelow, 0u);
    // The slices run concurrently: their order is not fixed.
    std::sort(progress.steps.begin(), progress.steps.end());
    EXPECT_EQ(progress.steps, (std::vector<std::int64_t>{5, 20, 20}));
}

TEST(FontDataMigration, WhichStepsApplyAtEachLevel)
{
    MigrationLibrary lib;
    PartialFontUpdaterV2 v2(std::make_shared<FeatureRepo>(lib.db));
    PartialFontUpdaterV4 v4(lib.db->configuration());
    PartialFontUpdaterV7 v7(std::make_shared<LanguageRepo>(lib.db));
    PartialFontUpdaterV8 v8(std::make_shared<VariationRepo>(lib.db), "variableDisplay");
    PartialFontUpdaterV10 v10(lib.db->configuration());
    PartialFontUpdaterV17 v17;
    const FontDataRereader::Updaters all{&v2, &v4, &v7, &v8, &v10, &v17};
    struct Case {
        std::int64_t level;
        std::vector<bool> applies; // v2, v4, v7, v8, v10, v17
    };
    const std::vector<Case> cases{
        {0, {true, true, true, true, true, true}},     {1, {true, true, true, true, true, true}},
        {2, {false, true, true, true, true, true}},    {6, {false, false, true, true, true, true}},
        {7, {false, false, false, true, true, true}},  {9, {false, false, false, false, true, true}},
        {10, {false, false, false, false, false, true}}, {16, {false, false, false, false, false, true}},
        {17, {false, false, false, false, false, false}}, {18, {false, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        const auto u = FontDataMigration::applicable(all, c.level);
        EXPECT_EQ((std::vector<bool>{u.v2 != nullptr, u.v4 != nullptr, u.v7 != nullptr, u.v8 != nullptr,
                                     u.v10 != nullptr, u.v17 != nullptr}),
                  c.applies)
            << c.level;
    }
}
