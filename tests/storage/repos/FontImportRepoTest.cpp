#include "LiveTestSupport.h"
#include "base/notify/NotificationCenter.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/FontImportRepo.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFeature.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedVarAxis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

using namespace glyphora;
using namespace glyphora::testing;
using Names = std::vector<std::string>;

namespace {

constexpr std::int64_t wght = 0x77676874;
constexpr std::int64_t wdth = 0x77647468;
constexpr std::int64_t importLevel = 19;

StorableFontProps props(const std::string& postScriptName, const std::string& familyName, std::int64_t digest2 = 0)
{
    StorableFontProps props;
    props.postScriptName = postScriptName;
    props.displayName = postScriptName;
    props.familyName = familyName;
    props.digest = 1000 + digest2;
    props.digest2 = digest2;
    props.neutral = 100;
    return props;
}

StorableFontRelations relations(const std::string& familyName, Names features = {}, Names languages = {},
                                std::vector<StorableVarAxis> axes = {}, std::vector<SanitizedTag> tags = {},
                                std::optional<std::string> localizedFamilyName = std::nullopt)
{
    return {familyName, std::move(localizedFamilyName), std::move(features), std::move(languages), std::move(axes),
            std::move(tags)};
}

struct Face {
    std::string id;
    StorableFontProps props;
    StorableFontRelations relations;
};

StorableFont file(const std::string& path, bool needsImportedLocation, const std::vector<Face>& faces)
{
    auto bookmark = std::make_shared<ManagedBookmark>();
    bookmark->id = "bookmark:" + path;
    bookmark->path = path;
    bookmark->isImported = true;
    bookmark->isExplicit = !needsImportedLocation;
    StorableFont font;
    font.url = path;
    font.needsImportedLocation = needsImportedLocation;
    for (const auto& face : faces)
        font.instances.emplace_back(face.id, bookmark, face.props, face.relations);
    return font;
}

StorableFontUpdate::Instance reread(const Face& face) { return {face.id, face.props, face.relations}; }

SanitizedTag userTag(const std::string& name) { return {name, true}; }

// A library into which import runs are stored, with a tag that every new face of a run receives.
struct ImportLibrary {
    std::shared_ptr<Database> db = scratchDatabase();
    ManagedTag lastImport{"Last Import", false, {}};

    ImportLibrary()
    {
        db->write([&] { db->add(lastImport); });
    }

    // Links a folder: its bookmark, and its tag named after its path.
    void link(const std::string& path)
    {
        db->write([&] {
            ManagedBookmark bookmark;
            bookmark.id = "folder:" + path;
            bookmark.path = path;
            bookmark.isDirectory = bookmark.isImported = bookmark.isExplicit = true;
            db->add(bookmark);
            ManagedTag tag(path, false, {});
            db->add(tag);
            ManagedDirectory directory;
            directory.bookmark = bookmark.key;
            directory.tag = tag.key;
            db->add(directory);
        });
    }

    FontImportRepo::StoreResult store(std::vector<StorableFont> files, std::vector<StorableFontUpdate> updates = {},
                                      std::vector<FontImportRepo::Retag> retags = {}, bool skipsFolderTags = false)
    {
        FontImportRepo repo(db);
        return repo.store(std::move(files), {lastImport}, updates, retags, skipsFolderTags, importLevel);
    }

    std::optional<ManagedFont> font(const std::string& id) { return db->objectForPrimaryKey<ManagedFont>(id); }
    ManagedBookmark bookmark(const std::string& path)
    {
        return *db->first<ManagedBookmark>({StorePredicate::compare("path", StorePredicate::Operator::equal, path)});
    }
    std::optional<ManagedFamily> familyOf(const std::string& id) { return db->object(font(id)->family); }
    Names tags(const std::string& id) { return names(db->listObjects(ManagedFont::tags, font(id)->key)); }
    Names features(const std::string& id) { return names(db->listObjects(ManagedFont::features, font(id)->key)); }
    Names languages(const std::string& id) { return names(db->listObjects(ManagedFont::languages, font(id)->key)); }
    Names axes(const std::string& id) { return names(db->listObjects(ManagedFont::variationAxes, font(id)->key)); }
    Names fontIds() { return idsOf(db->objects<ManagedFont>()); }

    template <typename T>
    static Names names(const std::vector<T>& records)
    {
        Names found;
        for (const auto& record : records)
            found.push_back(record.name);
        return found;
    }
    static Names idsOf(const std::vector<ManagedFont>& fonts)
    {
        Names found;
        for (const auto& font : fonts)
            found.push_back(font.id);
        return found;
    }
};

Names sorted(Names names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Records every "didRemovedFonts" with what the library looked like when it came.
struct RemovalObserver {
    struct Seen {
        Names ids;
        bool insideWrite = false;
        std::int64_t fontsStored = 0;
    };
    std::vector<Seen> seen;
    NotificationCenter::Token token;

    explicit RemovalObserver(std::shared_ptr<Database> db)
    {
        token = NotificationCenter::defaultCenter().addObserver(
            BookmarkRelationManager::didRemovedFonts, nullptr, [this, db](const Notification& notification) {
                Seen one;
                one.ids = std::get<Names>(notification.userInfo.at(BookmarkRelationManager::idsKey));
                one.insideWrite = db->isInWriteTransaction();
                one.fontsStored = db->count<ManagedFont>();
                seen.push_back(one);
            });
    }
};

} // namespace

TEST(FontImportRepo, StoresARunOfFacesWithFamiliesTagsFeaturesLanguagesAndAxes)
{
    ImportLibrary lib;
    lib.link("/lib");
    auto result = lib.store({
        file("/lib/Gothic/GothicProExt.otf", true,
             {{"g1", props("GothicPro-Ext", "Gothic", 1),
               relations("Gothic", {"OpenType", "liga", "kern"}, {"en", "de", "en-GB"},
                         {{wght, "Weight", "Weight"}, {wdth, "Width", "Width"}}, {userTag("Work/Clients")},
                         "Gothic Pro Ext")}}),
        file("/lib/Gothic/Gothic.ttc", true,
             {{"g2", props("Gothic-Regular", "Gothic", 2),
               relations("Gothic", {"OpenType", "liga"}, {"en", "fr"}, {{wght, "Wght", "Weight"}}, {}, "Gothic Pro")},
              {"g3", props("Gothic-Bold", "Gothic", 3),
               relations("Gothic", {"OpenType"}, {"de"}, {}, {userTag("Work")}, "Gothic Pro")}}),
        file("/elsewhere/Serif.otf", false, {{"s1", props("Serif-Regular", "Serif", 4), relations("Serif")}}),
    });

    EXPECT_EQ(ImportLibrary::idsOf(result.stored), (Names{"g1", "g2", "g3", "s1"}));
    EXPECT_TRUE(std::all_of(result.stored.begin(), result.stored.end(), [](auto& f) { return f.key != 0; }));
    EXPECT_EQ(result.unlinkedCount, 0);
    EXPECT_TRUE(result.updated.empty());
    EXPECT_EQ(lib.fontIds(), (Names{"g1", "g2", "g3", "s1"}));

    // One family per name; its localized name is what its faces' names share.
    EXPECT_EQ(lib.db->count<ManagedFamily>(), 2);
    auto gothic = lib.familyOf("g1");
    EXPECT_EQ(gothic->name, "Gothic");
    EXPECT_EQ(gothic->localizedName, std::optional<std::string>("Gothic Pro"));
    EXPECT_EQ(gothic->sortName, "gothic progothic");
    EXPECT_FALSE(gothic->isCustom);
    EXPECT_EQ(lib.familyOf("g3")->key, gothic->key);
    EXPECT_EQ(lib.familyOf("s1")->name, "Serif");

    // Relation tags (made with their ancestors), folder tags, then the run's tag.
    EXPECT_EQ(lib.tags("g1"), (Names{"Work/Clients", "/lib", "Last Import"}));
    EXPECT_EQ(lib.tags("g3"), (Names{"Work", "/lib", "Last Import"}));
    EXPECT_EQ(lib.tags("s1"), (Names{"Last Import"}));
    auto work = lib.db->objects<ManagedTag>({StorePredicate::compare("name", StorePredicate::Operator::equal, "Work")});
    ASSERT_EQ(work.size(), 1u);
    EXPECT_TRUE(work[0].isOwnedByUser);
    auto clients = lib.db->first<ManagedTag>(
        {StorePredicate::compare("name", StorePredicate::Operator::equal, "Work/Clients")});
    EXPECT_EQ(clients->parent, Link<ManagedTag>(work[0].key));

    // Shared records, each key stored once.
    EXPECT_EQ(lib.features("g1"), (Names{"OpenType", "liga", "kern"}));
    EXPECT_EQ(lib.features("g2"), (Names{"OpenType", "liga"}));
    EXPECT_EQ(lib.db->count<ManagedFeature>(), 3);
    EXPECT_EQ(lib.languages("g1"), (Names{"en", "de"})); // en-GB beside en is dropped
    EXPECT_EQ(sorted(lib.languages("g2")), (Names{"en", "fr"}));
    EXPECT_EQ(lib.db->count<ManagedLanguage>(), 3);
    EXPECT_EQ(lib.axes("g1"), (Names{"Weight", "Width"}));
    EXPECT_EQ(lib.axes("g2"), (Names{"Weight"}));
    EXPECT_EQ(lib.db->count<ManagedVarAxis>(), 2);

    // One bookmark per file, shared by its faces, at the run's migration level.
    EXPECT_EQ(lib.db->count<ManagedBookmark>(), 4); // three files and the linked folder
    EXPECT_EQ(lib.font("g2")->bookmark, lib.font("g3")->bookmark);
    EXPECT_EQ(lib.bookmark("/lib/Gothic/Gothic.ttc").migration, importLevel);
    EXPECT_EQ(lib.bookmark("/elsewhere/Serif.otf").migration, importLevel);
}

TEST(FontImportRepo, ARepositoryOfManyRunsMeetsTheLibraryAsItIsAtEachRun)
{
    ImportLibrary lib;
    FontImportRepo repo(lib.db);
    const auto run = [&](const std::string& path, const std::string& id) {
        const Face face{id, props(id, "Family"), relations("Family", {}, {}, {}, {userTag("Tag")})};
        return repo.store({file(path, false, {face})}, {lib.lastImport}, {}, {}, false, importLevel);
    };
    run("/a/One.otf", "one");
    const ManagedFamily family = *lib.familyOf("one");
    const ManagedTag tag =
        *lib.db->first<ManagedTag>({StorePredicate::compare("name", StorePredicate::Operator::equal, "Tag")});

    // Between the runs the face goes with its family and its tag; its file's record stays.
    lib.db->write([&] {
        lib.db->remove<ManagedFont>(lib.font("one")->key);
        lib.db->remove<ManagedFamily>(family.key);
        lib.db->remove<ManagedTag>(tag.key);
    });
    run("/a/Two.otf", "two");
    auto second = lib.familyOf("two");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name, "Family");
    EXPECT_NE(second->key, family.key);
    EXPECT_EQ(lib.tags("two"), (Names{"Tag", "Last Import"}));

    // The same file again, with a bookmark record of its own: the stored one is reused.
    run("/a/One.otf", "one");
    EXPECT_EQ(lib.font("one")->bookmark, Link<ManagedBookmark>(lib.bookmark("/a/One.otf").key));
    EXPECT_EQ(lib.db->count<ManagedBookmark>(), 2);
    EXPECT_EQ(lib.familyOf("one")->key, second->key);
}

TEST(FontImportRepo, SkipsAFileOutsideEveryLinkedFolderOnceWhateverItsFaces)
{
    struct Case {
        const char* what;
        std::vector<std::string> linked;
        std::string path;
        bool needsImportedLocation;
        std::int64_t unlinked;
        Names tags; // of the first face, when stored
    };
    const Case cases[] = {
        {"found in a chosen folder, no link", {}, "/chosen/Two.ttc", true, 1, {}},
        {"chosen by itself", {}, "/chosen/Two.ttc", false, 0, {"Last Import"}},
        {"under a linked folder", {"/Fonts"}, "/Fonts/Two.ttc", true, 0, {"/Fonts", "Last Import"}},
        {"under nested linked folders", {"/Fonts", "/Fonts/Pro"}, "/Fonts/Pro/Two.ttc", true, 0,
         {"/Fonts", "/Fonts/Pro", "Last Import"}},
        // Paths compare exactly: another letter case is another folder.
        {"another letter case", {"/Fonts"}, "/fonts/Two.ttc", true, 1, {}},
        {"a sibling that begins alike", {"/Fonts"}, "/FontsExtra/Two.ttc", true, 1, {}},
        {"a sibling, chosen by itself", {"/Fonts"}, "/FontsExtra/Two.ttc", false, 0, {"Last Import"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImportLibrary lib;
        for (const auto& folder : c.linked)
            lib.link(folder);
        auto result = lib.store({file(c.path, c.needsImportedLocation,
                                      {{"one", props("Two-Regular", "Two", 1), relations("Two")},
                                       {"two", props("Two-Bold", "Two", 2), relations("Two")}})});
        EXPECT_EQ(result.unlinkedCount, c.unlinked);
        if (c.unlinked) {
            EXPECT_TRUE(result.stored.empty());
            EXPECT_EQ(lib.db->count<ManagedFont>(), 0);
            EXPECT_EQ(lib.db->count<ManagedFamily>(), 0);
        } else {
            EXPECT_EQ(result.stored.size(), 2u);
            EXPECT_EQ(lib.tags("one"), c.tags);
        }
    }
}

TEST(FontImportRepo, AReturningFaceGetsBackItsUserData)
{
    ImportLibrary lib;
    ManagedTag favourite("Favourites", true, {});
    lib.db->write([&] {
        lib.db->add(favourite);
        ManagedMissing byDigest2;
        byDigest2.name = "Serif-Bold//22";
        byDigest2.family = "My Picks";
        byDigest2.notes = "kept";
        lib.db->add(byDigest2);
        lib.db->appendToList(ManagedMissing::tags, byDigest2.key, favourite.key);
        ManagedMissing byDigest; // older: used only when the "//" key finds nothing
        byDigest.name = "Serif-Bold/1022";
        byDigest.notes = "older";
        lib.db->add(byDigest);
        ManagedMissing sansByDigest;
        sansByDigest.name = "Sans-Bold/1006";
        lib.db->add(sansByDigest);
        lib.db->appendToList(ManagedMissing::tags, sansByDigest.key, favourite.key);
    });

    lib.store({file("/a/Serif-Bold.otf", false,
                    {{"serif", props("Serif-Bold", "Serif", 22), relations("Serif", {}, {}, {}, {userTag("Favourites")})}}),
               file("/a/Sans-Bold.otf", false, {{"sans", props("Sans-Bold", "Sans", 6), relations("Sans")}})});

    // The custom family is made and marked; the face is not put into "Serif".
    auto picks = lib.familyOf("serif");
    EXPECT_EQ(picks->name, "My Picks");
    EXPECT_TRUE(picks->isCustom);
    EXPECT_FALSE(lib.db->objectForPrimaryKey<ManagedFamily>("Serif"));
    EXPECT_EQ(lib.font("serif")->notes, "kept");
    EXPECT_EQ(lib.tags("serif"), (Names{"Favourites", "Last Import"})); // the record's tag is not added twice
    EXPECT_FALSE(lib.db->objectForPrimaryKey<ManagedMissing>("Serif-Bold//22"));
    EXPECT_TRUE(lib.db->objectForPrimaryKey<ManagedMissing>("Serif-Bold/1022"));

    // Found by the older key; a record without a family leaves the family of the face's own data.
    EXPECT_EQ(lib.familyOf("sans")->name, "Sans");
    EXPECT_FALSE(lib.familyOf("sans")->isCustom);
    EXPECT_EQ(lib.font("sans")->notes, "");
    EXPECT_EQ(lib.tags("sans"), (Names{"Last Import", "Favourites"}));
    EXPECT_FALSE(lib.db->objectForPrimaryKey<ManagedMissing>("Sans-Bold/1006"));
}

TEST(FontImportRepo, AFamilysLocalizedNameIsWhatItsFacesShare)
{
    using Name = std::optional<std::string>;
    struct Case {
        Name first, second, expected;
    };
    const Case cases[] = {
        {"Gothic Pro Ext", "Gothic Pro", "Gothic Pro"},
        {"Alpha", "Beta", std::nullopt},
        {std::nullopt, "Beta", "Beta"},
        {"Alpha", std::nullopt, "Alpha"},
        {"Same", "Same", "Same"},
        {"Café Noir", "Café Blanc", "Café "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.value_or("none") + " + " + c.second.value_or("none"));
        ImportLibrary lib;
        lib.store({file("/x/1.otf", false, {{"1", props("F-1", "F", 1), relations("F", {}, {}, {}, {}, c.first)}}),
                   file("/x/2.otf", false, {{"2", props("F-2", "F", 2), relations("F", {}, {}, {}, {}, c.second)}})});
        auto family = lib.familyOf("1");
        EXPECT_EQ(family->localizedName, c.expected);
        std::string sortName = family->localizedName.value_or("");
        std::transform(sortName.begin(), sortName.end(), sortName.begin(), [](unsigned char ch) {
            return ch < 0x80 ? static_cast<char>(std::tolower(ch)) : static_cast<char>(ch);
        });
        EXPECT_EQ(family->sortName, sortName + "f");
    }
}

TEST(FontImportRepo, ReReadingACollectionRefreshesCreatesAndDropsFaces)
{
    ImportLibrary lib;
    lib.link("/lib");
    const Face a{"a", props("Coll-A", "Coll", 1), relations("Coll", {"OpenType"})};
    const Face b{"b", props("Coll-B", "Coll", 2), relations("Coll", {"OpenType", "liga"}, {"en"}, {}, {userTag("T")})};
    const Face c{"c", props("Coll-C", "Coll", 3), relations("Coll")};
    lib.store({file("/lib/Coll.ttc", true, {a, b, c})});
    FontRepo(lib.db).setNotes("mine", "a");
    lib.db->write([&] { lib.db->modify<ManagedBookmark>(lib.bookmark("/lib/Coll.ttc").key,
                                                        [](ManagedBookmark& bm) { bm.migration = 3; }); });

    Face newB = b;
    newB.props.displayName = "Coll B Two";
    newB.relations.features = {"smcp"};
    newB.relations.languages = {"fr"};
    const Face d{"d", props("Coll-D", "Coll", 5), relations("Coll", {"OpenType"})};
    RemovalObserver removals(lib.db);
    auto result = lib.store({}, {{lib.bookmark("/lib/Coll.ttc"), {reread(newB), reread(d)}}});

    EXPECT_EQ(result.updated, (Names{"a", "b", "c"}));
    EXPECT_TRUE(result.stored.empty());
    EXPECT_EQ(lib.fontIds(), (Names{"b", "d"}));

    EXPECT_EQ(lib.font("b")->displayName, "Coll B Two");
    EXPECT_EQ(lib.features("b"), Names{"smcp"});
    EXPECT_EQ(lib.languages("b"), Names{"fr"});
    EXPECT_EQ(lib.tags("b"), (Names{"T", "/lib", "Last Import"})); // nothing given twice

    // The new face: of the same file, with the file's folder tags, not the run's tag.
    EXPECT_EQ(lib.font("d")->bookmark, lib.font("b")->bookmark);
    EXPECT_EQ(lib.tags("d"), Names{"/lib"});
    EXPECT_EQ(lib.familyOf("d")->name, "Coll");

    // The dropped faces: kept as missing when they carry user data.
    EXPECT_TRUE(lib.db->objectForPrimaryKey<ManagedMissing>("Coll-A//1"));
    EXPECT_FALSE(lib.db->objectForPrimaryKey<ManagedMissing>("Coll-C//3"));
    auto bookmark = lib.bookmark("/lib/Coll.ttc");
    EXPECT_TRUE(bookmark.isContainer);
    EXPECT_EQ(bookmark.migration, importLevel);

    // Announced once, after the commit, when they are gone.
    ASSERT_EQ(removals.seen.size(), 1u);
    EXPECT_EQ(removals.seen[0].ids, (Names{"a", "c"}));
    EXPECT_FALSE(removals.seen[0].insideWrite);
    EXPECT_EQ(removals.seen[0].fontsStored, 2);
}

TEST(FontImportRepo, ReReadingAFileOfOneFaceKeepsItsRecordAndItsTagsOnce)
{
    ImportLibrary lib;
    lib.link("/lib");
    Face face{"x", props("One-Regular", "One", 1),
              relations("One", {"OpenType", "liga"}, {"en"}, {{wght, "Weight", std::nullopt}}, {userTag("T")})};
    lib.store({file("/lib/One.otf", true, {face})});
    EXPECT_EQ(lib.tags("x"), (Names{"T", "/lib", "Last Import"}));

    // Read again under another id, twice: the one face is refreshed each time.
    face.id = "other";
    face.props.version = "Version 2.0";
    face.relations.features = {"OpenType"};
    face.relations.variationAxes.clear();
    for (int run = 0; run < 2; ++run) {
        auto result = lib.store({}, {{lib.bookmark("/lib/One.otf"), {reread(face)}}});
        EXPECT_EQ(result.updated, Names{"x"});
    }
    EXPECT_EQ(lib.fontIds(), Names{"x"});
    EXPECT_EQ(lib.font("x")->version, std::optional<std::string>("Version 2.0"));
    EXPECT_EQ(lib.features("x"), Names{"OpenType"});
    EXPECT_TRUE(lib.axes("x").empty());
    EXPECT_EQ(lib.tags("x"), (Names{"T", "/lib", "Last Import"}));
}

TEST(FontImportRepo, UpdatesThatChangeNothingOrFindNoFile)
{
    ImportLibrary lib;
    const Face one{"one", props("C-1", "C", 1), relations("C")};
    const Face two{"two", props("C-2", "C", 2), relations("C")};
    lib.store({file("/c/C.ttc", false, {one, two}), file("/c/Gone.otf", false, {{"g", props("G", "G", 9), relations("G")}})});
    const auto collection = lib.bookmark("/c/C.ttc");
    const auto gone = lib.bookmark("/c/Gone.otf");
    lib.db->write([&] { lib.db->remove<ManagedBookmark>(gone.key); });

    // No instances: nothing changes, not even the migration level.
    lib.db->write([&] { lib.db->modify<ManagedBookmark>(collection.key, [](ManagedBookmark& bm) { bm.migration = 3; }); });
    auto result = lib.store({}, {{collection, {}}, {gone, {reread(one)}}});
    EXPECT_TRUE(result.updated.empty());
    EXPECT_EQ(lib.bookmark("/c/C.ttc").migration, 3);

    // A collection that gains a face keeps its container flag.
    lib.db->write([&] { lib.db->modify<ManagedBookmark>(collection.key, [](ManagedBookmark& bm) { bm.isContainer = false; }); });
    const Face three{"three", props("C-3", "C", 3), relations("C")};
    result = lib.store({}, {{collection, {reread(one), reread(two), reread(three)}}});
    EXPECT_EQ(result.updated, (Names{"one", "two"}));
    EXPECT_FALSE(lib.bookmark("/c/C.ttc").isContainer);
    EXPECT_EQ(lib.db->backLinkKeys(ManagedBookmark::fonts, collection.key).size(), 3u);
}

TEST(FontImportRepo, RefreshingAFaceKeepsItsFamilyAndMarksAForeignOneCustom)
{
    ImportLibrary lib;
    Face face{"f", props("Serif-Regular", "Serif", 1), relations("Serif", {}, {}, {}, {}, "Serif Pro Text")};
    lib.store({file("/s/Serif.otf", false, {face})});

    // Same name: the localized name narrows.
    face.relations.localizedFamilyName = "Serif Pro Display";
    lib.store({}, {{lib.bookmark("/s/Serif.otf"), {reread(face)}}});
    EXPECT_EQ(lib.familyOf("f")->localizedName, std::optional<std::string>("Serif Pro "));
    EXPECT_FALSE(lib.familyOf("f")->isCustom);

    // The user put the face into a family of their own: it stays there, now custom.
    lib.db->write([&] {
        ManagedFamily mine;
        mine.name = "Mine";
        lib.db->add(mine);
        lib.db->modify<ManagedFont>(lib.font("f")->key, [&](ManagedFont& f) { f.family = mine.key; });
    });
    lib.store({}, {{lib.bookmark("/s/Serif.otf"), {reread(face)}}});
    EXPECT_EQ(lib.familyOf("f")->name, "Mine");
    EXPECT_TRUE(lib.familyOf("f")->isCustom);
}

TEST(FontImportRepo, RetagsGiveEachTagOnce)
{
    for (bool skipsFolderTags : {false, true}) {
        SCOPED_TRACE(skipsFolderTags ? "skipping folder tags" : "with folder tags");
        ImportLibrary lib;
        lib.link("/lib");
        lib.store({file("/lib/R.ttc", true, {{"r1", props("R-1", "R", 1), relations("R", {}, {}, {}, {userTag("Old")})},
                                             {"r2", props("R-2", "R", 2), relations("R")}})});
        const auto removed = lib.bookmark("/lib/R.ttc");
        ManagedBookmark deleted;
        deleted.key = 999'999; // no longer stored: skipped

        auto result = lib.store({}, {}, {{removed, {userTag("Old"), userTag("New/Sub")}}, {deleted, {userTag("X")}}},
                                skipsFolderTags);
        EXPECT_TRUE(result.stored.empty());
        EXPECT_EQ(lib.tags("r1"), (Names{"Old", "/lib", "Last Import", "New/Sub"}));
        EXPECT_EQ(lib.tags("r2"), (Names{"/lib", "Last Import", "Old", "New/Sub"}));
        EXPECT_FALSE(lib.db->first<ManagedTag>({StorePredicate::compare("name", StorePredicate::Operator::equal, "X")}));
    }
}

TEST(FontImportRepo, AFailedRunLeavesTheLibraryAsItWas)
{
    ImportLibrary lib;
    lib.link("/lib");
    // Two files that give one face the same id: the second cannot be stored.
    std::vector<StorableFont> files = {
        file("/lib/A.otf", true, {{"same", props("A", "A", 1), relations("A", {"OpenType"}, {"en"}, {}, {userTag("T")})}}),
        file("/lib/B.otf", true, {{"same", props("B", "B", 2), relations("B")}}),
    };
    const auto before = std::make_tuple(lib.db->count<ManagedTag>(), lib.db->count<ManagedBookmark>());
    FontImportRepo repo(lib.db);
    EXPECT_TRUE(failsWith(Database::DatabaseError::constraintViolation,
                          [&] { repo.store(files, {lib.lastImport}, {}, {}, false, importLevel); }));
    EXPECT_EQ(lib.db->count<ManagedFont>(), 0);
    EXPECT_EQ(lib.db->count<ManagedFamily>(), 0);
    EXPECT_EQ(lib.db->count<ManagedFeature>(), 0);
    EXPECT_EQ(lib.db->count<ManagedLanguage>(), 0);
    EXPECT_EQ(std::make_tuple(lib.db->count<ManagedTag>(), lib.db->count<ManagedBookmark>()), before);

    // The same repository stores the run once the ids are right.
    files[1] = file("/lib/B.otf", true, {{"other", props("B", "B", 2), relations("B")}});
    auto result = repo.store(files, {lib.lastImport}, {}, {}, false, importLevel);
    EXPECT_EQ(ImportLibrary::idsOf(result.stored), (Names{"same", "other"}));
    EXPECT_EQ(lib.tags("same"), (Names{"T", "/lib", "Last Import"}));
}

namespace {

// Everything a run leaves in the library that a test can compare between two
// libraries: per face, its file, family, tags, features, languages and axes.
Names contents(ImportLibrary& lib)
{
    Names lines;
    for (const auto& font : lib.db->objects<ManagedFont>()) {
        std::string line = font.id + " @" + (font.bookmark ? lib.db->object(font.bookmark)->path : "-") + " family " +
                           lib.db->object(font.family)->name + " tags";
        for (const auto& name : lib.tags(font.id))
            line += " " + name;
        for (const auto& name : lib.features(font.id))
            line += " f:" + name;
        for (const auto& name : lib.languages(font.id))
            line += " l:" + name;
        for (const auto& name : lib.axes(font.id))
            line += " a:" + name;
        lines.push_back(line);
    }
    return lines;
}

std::vector<StorableFont> runOfFiles()
{
    return {
        file("/lib/A.otf", true, {{"a", props("A", "Fam", 1), relations("Fam", {"liga"}, {"en"}, {}, {userTag("T")})}}),
        file("/out/Unlinked.otf", true, {{"u", props("U", "U", 2), relations("U")}}),
        file("/lib/B.ttc", true,
             {{"b1", props("B1", "Fam", 3), relations("Fam", {"kern", "liga"}, {"de"}, {{wght, "Weight", "Weight"}})},
              {"b2", props("B2", "Other", 4), relations("Other", {}, {"fr"}, {}, {userTag("T/Sub")})}}),
        file("/chosen/C.otf", false, {{"c", props("C", "Fam", 5), relations("Fam", {"smcp"})}}),
    };
}

struct Thrown : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

TEST(FontImportRepo, NewFilesInBatchesAreStoredAsInOneList)
{
    for (const std::size_t batchSize : {std::size_t(1), std::size_t(2), std::size_t(3)}) {
        SCOPED_TRACE(batchSize);
        ImportLibrary whole, batched;
        for (auto* lib : {&whole, &batched})
            lib->link("/lib");
        const auto expected = whole.store(runOfFiles());

        auto files = runOfFiles();
        std::size_t batches = 0;
        FontImportRepo repo(batched.db);
        const auto result = repo.store(
            [&](const FontImportRepo::BatchSink& sink) {
                for (std::size_t start = 0; start < files.size(); start += batchSize) {
                    // The batches before this one are in the library already, within the write.
                    EXPECT_TRUE(batched.db->isInWriteTransaction());
                    const auto end = std::min(files.size(), start + batchSize);
                    sink(std::vector<StorableFont>(files.begin() + static_cast<std::ptrdiff_t>(start),
                                                   files.begin() + static_cast<std::ptrdiff_t>(end)));
                    ++batches;
                }
            },
            {batched.lastImport}, {}, {}, false, importLevel);

        EXPECT_EQ(batches, (files.size() + batchSize - 1) / batchSize);
        EXPECT_EQ(ImportLibrary::idsOf(result.stored), ImportLibrary::idsOf(expected.stored));
        EXPECT_EQ(ImportLibrary::idsOf(result.stored), (Names{"a", "b1", "b2", "c"}));
        EXPECT_EQ(result.unlinkedCount, 1);
        EXPECT_EQ(contents(batched), contents(whole));
        EXPECT_EQ(batched.db->count<ManagedFamily>(), whole.db->count<ManagedFamily>());
        EXPECT_EQ(batched.db->count<ManagedBookmark>(), whole.db->count<ManagedBookmark>());
    }
}

TEST(FontImportRepo, BatchesEmptyTheRunsCollectionOnlyWhenOneComes)
{
    ImportLibrary lib;
    lib.link("/lib");
    lib.store({file("/lib/Old.otf", true, {{"old", props("Old", "Old", 9), relations("Old")}})});
    ASSERT_EQ(lib.tags("old"), (Names{"/lib", "Last Import"}));

    // A run that brings no file keeps the collection as it was.
    FontImportRepo repo(lib.db);
    repo.store([](const FontImportRepo::BatchSink&) {}, {lib.lastImport}, {}, {}, false, importLevel,
               {lib.lastImport});
    EXPECT_EQ(lib.tags("old"), (Names{"/lib", "Last Import"}));

    // One that brings a file refills it.
    repo.store(
        [&](const FontImportRepo::BatchSink& sink) {
            EXPECT_EQ(lib.tags("old"), (Names{"/lib", "Last Import"})); // not emptied before the batch comes
            sink({file("/lib/New.otf", true, {{"new", props("New", "New", 8), relations("New")}})});
        },
        {lib.lastImport}, {}, {}, false, importLevel, {lib.lastImport});
    EXPECT_EQ(lib.tags("old"), (Names{"/lib"}));
    EXPECT_EQ(lib.tags("new"), (Names{"/lib", "Last Import"}));
}

TEST(FontImportRepo, ALargeRunInBatchesStoresEveryListAndIndexesEveryName)
{
    // Enough faces with enough languages that the store appends their list
    // elements in several rounds, within batches and between them, and a
    // collection read again in the same write that gains a face after the
    // last batch.
    ImportLibrary lib;
    lib.link("/lib");
    const Face kept{"kept", props("Coll-Kept", "Coll", 1), relations("Coll", {"OpenType"}, {"en"})};
    lib.store({file("/lib/Coll.ttc", true, {kept})});

    constexpr int faceCount = 60, languageCount = 120;
    Names codes;
    for (int i = 0; i < languageCount; ++i)
        codes.push_back({char('a' + i / 26), char('a' + i % 26), 'q'});
    std::vector<StorableFont> files;
    for (int i = 0; i < faceCount; ++i) {
        const std::string name = "Wide" + std::to_string(i);
        // Every face lists the codes from its own place on, then the ones before it.
        Names languages(codes.begin() + i, codes.end());
        languages.insert(languages.end(), codes.begin(), codes.begin() + i);
        files.push_back(file("/lib/" + name + ".otf", true,
                             {{name, props(name, "Wide", 10 + i), relations("Wide", {"liga", "kern"}, languages)}}));
    }
    const Face added{"added", props("Coll-Added", "Coll", 2), relations("Coll", {"smcp"}, {"fr", "en"})};

    FontImportRepo repo(lib.db);
    const auto result = repo.store(
        [&](const FontImportRepo::BatchSink& sink) {
            for (std::size_t start = 0; start < files.size(); start += 7)
                sink(std::vector<StorableFont>(files.begin() + static_cast<std::ptrdiff_t>(start),
                                               files.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(files.size(), start + 7))));
        },
        {lib.lastImport}, {{lib.bookmark("/lib/Coll.ttc"), {reread(kept), reread(added)}}}, {}, false,
        importLevel);

    ASSERT_EQ(result.stored.size(), std::size_t(faceCount));
    for (int i = 0; i < faceCount; ++i) {
        const std::string name = "Wide" + std::to_string(i);
        SCOPED_TRACE(name);
        Names languages(codes.begin() + i, codes.end());
        languages.insert(languages.end(), codes.begin(), codes.begin() + i);
        EXPECT_EQ(lib.languages(name), languages);
        EXPECT_EQ(lib.features(name), (Names{"liga", "kern"}));
        EXPECT_EQ(lib.tags(name), (Names{"/lib", "Last Import"}));
    }
    EXPECT_EQ(lib.db->count<ManagedLanguage>(), languageCount + 2); // and "en", "fr"
    // The face the collection gained, stored after the last batch.
    EXPECT_EQ(lib.features("added"), Names{"smcp"});
    EXPECT_EQ(lib.languages("added"), (Names{"fr", "en"}));
    EXPECT_EQ(lib.tags("added"), Names{"/lib"});
    EXPECT_EQ(lib.languages("kept"), Names{"en"});

    // A word search finds the new faces of the first and the last batch, and the added one.
    const auto named = [&](const std::string& term) {
        return ImportLibrary::idsOf(lib.db->objects<ManagedFont>(
            {StorePredicate::compare("name", StorePredicate::Operator::containsCaseInsensitive, term)}));
    };
    EXPECT_EQ(named("wide0"), Names{"Wide0"});
    EXPECT_EQ(named("wide59"), Names{"Wide59"});
    EXPECT_EQ(named("coll-added"), Names{"added"});
    EXPECT_EQ(named("coll-kept"), Names{"kept"});
}

TEST(FontImportRepo, AFailureAfterABatchRollsTheWholeRunBack)
{
    ImportLibrary lib;
    lib.link("/lib");
    lib.store({file("/lib/Old.otf", true, {{"old", props("Old", "Old", 9), relations("Old")}})});
    const auto before = contents(lib);
    const auto counts = std::make_tuple(lib.db->count<ManagedTag>(), lib.db->count<ManagedBookmark>(),
                                        lib.db->count<ManagedFamily>(), lib.db->count<ManagedFeature>());

    struct Case {
        const char* name;
        std::function<void(const FontImportRepo::BatchSink&)> source;
        std::function<bool(const std::function<void()>&)> failsAsExpected;
    };
    const std::vector<Case> cases = {
        {"the source throws after the first batch",
         [](const FontImportRepo::BatchSink& sink) {
             sink(runOfFiles());
             throw Thrown("reading failed");
         },
         [](const std::function<void()>& call) {
             try {
                 call();
             } catch (const Thrown& error) {
                 return std::string(error.what()) == "reading failed";
             }
             return false;
         }},
        {"a later batch cannot be stored",
         [](const FontImportRepo::BatchSink& sink) {
             sink(runOfFiles());
             sink({file("/lib/Again.otf", true, {{"a", props("Again", "Again", 7), relations("Again")}})});
         },
         [](const std::function<void()>& call) {
             return static_cast<bool>(failsWith(Database::DatabaseError::constraintViolation, call));
         }},
    };
    FontImportRepo repo(lib.db);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.failsAsExpected(
            [&] { repo.store(c.source, {lib.lastImport}, {}, {}, false, importLevel, {lib.lastImport}); }));
        EXPECT_EQ(contents(lib), before); // "Last Import" still holds the old face
        EXPECT_EQ(std::make_tuple(lib.db->count<ManagedTag>(), lib.db->count<ManagedBookmark>(),
                                  lib.db->count<ManagedFamily>(), lib.db->count<ManagedFeature>()),
                  counts);
    }

    // The repository stores a run after the failures.
    auto result = repo.store([](const FontImportRepo::BatchSink& sink) { sink(runOfFiles()); }, {lib.lastImport},
                             {}, {}, false, importLevel, {lib.lastImport});
    EXPECT_EQ(ImportLibrary::idsOf(result.stored), (Names{"a", "b1", "b2", "c"}));
    EXPECT_EQ(lib.tags("a"), (Names{"T", "/lib", "Last Import"}));
    EXPECT_EQ(lib.tags("old"), (Names{"/lib"}));
}
