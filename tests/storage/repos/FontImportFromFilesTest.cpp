// The import store fed as the importer feeds it: faces read from font files
// in a linked folder on a worker thread, stored there in one run, and the
// change delivered to a list observing on the main queue.

#include "ImportTestSupport.h"
#include "LiveTestSupport.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/repos/FeatureRepo.h"
#include "storage/repos/FeatureStorage.h"
#include "storage/repos/FontImportRepo.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedVarAxis.h"

#include <gtest/gtest.h>

#include <thread>

using namespace glyphora;
using namespace glyphora::testing;
namespace fs = std::filesystem;

TEST(FontImportRepo, StoresFacesReadFromFontFilesInALinkedFolder)
{
    const fs::path folder = makeTempDir("linked");
    const std::vector<std::string> names = {"GlyphoraTest.ttc", "GlyphoraTestVariable.ttf",
                                            "GlyphoraTestGSUB-Regular.ttf", "GlyphoraTestCFF-Regular.otf",
                                            "DejaVuSans.ttf"};
    for (const auto& name : names)
        fs::copy_file(fixture((name.starts_with("DejaVu") ? "system/" : "fonts/") + name), folder / name);

    auto db = scratchDatabase();
    db->write([&] {
        ManagedBookmark bookmark;
        bookmark.id = "folder";
        bookmark.path = folder.string();
        bookmark.isDirectory = bookmark.isImported = bookmark.isExplicit = true;
        db->add(bookmark);
        ManagedTag tag(folder.string(), false, {});
        db->add(tag);
        ManagedDirectory directory;
        directory.bookmark = bookmark.key;
        directory.tag = tag.key;
        db->add(directory);
    });
    auto all = LiveResults<ManagedFont>::make(db);
    ChangeRecorder recorder;
    auto token = all->observe(recorder.callback());
    settle();

    // What the faces themselves say, to compare with what was stored.
    std::map<std::string, int> featureCounts;
    std::map<std::string, std::string> families;
    std::size_t storedCount = 0;
    std::thread importer([&] {
        auto own = Database::open(db->configuration());
        std::vector<StorableFont> files;
        int n = 0;
        for (const auto& name : names) {
            StorableFont file;
            file.url = folder / name;
            file.needsImportedLocation = true;
            auto bookmark = std::make_shared<ManagedBookmark>();
            bookmark->id = "file-" + name;
            bookmark->path = file.url.string();
            bookmark->isImported = true;
            bookmark->isContainer = FontFace::faceCount(file.url) > 1;
            for (int index = 0; index < FontFace::faceCount(file.url); ++index) {
                FontDataExtractor face(std::make_shared<const FontFace>(file.url, index));
                const std::string id = "face-" + std::to_string(n++);
                featureCounts[id] = face.info().featureCount();
                families[id] = face.familyName();
                file.instances.push_back(instanceOf(face, id, bookmark));
            }
            files.push_back(std::move(file));
        }
        FontImportRepo repo(own);
        auto result = repo.store(std::move(files), {}, {}, {}, false, 19);
        storedCount = result.stored.size();
    });
    importer.join();

    ASSERT_EQ(storedCount, 6u); // two faces in the collection
    ASSERT_TRUE(drainMainQueue([&] { return !recorder.updates().empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(recorder.updates().front().insertions, (std::vector<CollectionChange::Index>{0, 1, 2, 3, 4, 5}));

    FeatureStorage storage{FeatureRepo(db)};
    for (const auto& font : db->objects<ManagedFont>()) {
        SCOPED_TRACE(font.id + " " + font.name);
        EXPECT_EQ(storage.featureCount(font), featureCounts.at(font.id));
        ASSERT_TRUE(font.family);
        EXPECT_EQ(db->object(font.family)->name, families.at(font.id));
        auto tags = db->listObjects(ManagedFont::tags, font.key);
        ASSERT_EQ(tags.size(), 1u);
        EXPECT_EQ(tags[0].name, folder.string());
        EXPECT_FALSE(db->listKeys(ManagedFont::features, font.key).empty());
    }
    // The variable face's axis carries the program's name for it.
    auto weight = db->objectForPrimaryKey<ManagedVarAxis>(std::int64_t{0x77676874});
    ASSERT_TRUE(weight);
    EXPECT_EQ(weight->name, FontVarAxis::localizedName(0x77676874).value());
    // DejaVu Sans covers many languages: each is stored once, generic forms only.
    auto dejaVu = db->first<ManagedFont>({StorePredicate::compare("name", StorePredicate::Operator::equal, "DejaVuSans")});
    ASSERT_TRUE(dejaVu);
    std::vector<std::string> languages;
    for (const auto& language : db->listObjects(ManagedFont::languages, dejaVu->key))
        languages.push_back(language.name);
    EXPECT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
    EXPECT_EQ(static_cast<std::int64_t>(languages.size()), db->count<ManagedLanguage>());
}
