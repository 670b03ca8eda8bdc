#include "fileops/qt/FontDragger.h"

#include "fileops/DragStaging.h"
#include "ui/FontItemWriter.h"
#include "foundation/Preferences.h"
#include "ui/qt/FontItemMimeData.h"
#include "ui/qt/PasteboardTypes.h"

#include "../ExportTestSupport.h"
#include "LocationsTestSupport.h"
#include "LogFileCapture.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
namespace fs = std::filesystem;
namespace gt = glyphora::testing;
using ::testing::ElementsAre;

namespace {

class DraggerNoAlerts final : public Alerting {
public:
    void show(const Alert&, const std::optional<std::string>&, std::function<void(AlertResponse)> done) override
    {
        done({});
    }
    void showProgress(const std::optional<std::string>&, const std::optional<std::string>&,
                      std::shared_ptr<ProgressUpdatable>) override
    {
    }
};

class FontDraggerTest : public ::testing::Test {
protected:
    gt::AccessFixture access;
    gt::StoreFixture store;
    fs::path sources = gt::canonicalTempDir("dragger-sources");
    Preferences prefs{std::make_shared<UserDefaults>(gt::makeTempDir("dragger-prefs") / "preferences.json")};
    int actionsMade = 0;
    std::shared_ptr<FontDragger> dragger = FontDragger::make(
        [this] {
            ++actionsMade;
            return std::make_shared<ExportAction>(std::make_shared<DraggerNoAlerts>(), ExportAction::Desktop{},
                                                  store.configuration, [this] {
                                                      return FontExporter(std::make_shared<FileRelationManager>(),
                                                                          std::make_shared<gt::FailingCopies>(),
                                                                          BookmarkManager(access.bookmarker(),
                                                                                          store.repo, nullptr, true));
                                                  });
        },
        prefs);
    FontDragSource source;
    Qt::KeyboardModifiers held = Qt::NoModifier;

    FontDraggerTest()
    {
        source.setModifierReader([this] { return held; });
        dragger->attach(source);
    }

    void addFont(const std::string& name)
    {
        gt::writeFile(sources / name, name);
        auto bookmark = store.add(gt::bookmarkRecord(sources / name, StorableBookmarkType::explicitlyImportedFile));
        store.addFont(name, bookmark.key);
    }

    static FontItemDescriptor descriptor(std::vector<std::string> ids)
    {
        FontItemDescriptor item;
        item.primaryID = ids.front();
        item.fontIDs = std::move(ids);
        item.allTitle = "Selected Fonts";
        item.allBadge = std::to_string(item.fontIDs.size());
        return item;
    }
};

TEST_F(FontDraggerTest, AskingTheDragForUrisLeavesFontExportWithTheFilesInTheStaging)
{
    addFont("Sans.otf");
    addFont("Serif.otf");
    QByteArray uris;
    std::vector<std::string> idsDuringDrag;
    bool hadImage = false;
    source.setExecutor([&](QDrag& drag, Qt::DropActions) {
        hadImage = !drag.pixmap().isNull();
        const QMimeData* data = drag.mimeData();
        // The program's own targets read the fonts without the files being made.
        idsDuringDrag = fontItemIDs(data);
        EXPECT_EQ(actionsMade, 0);
        EXPECT_TRUE(data->hasFormat(PasteboardType::uriList()));
        uris = data->data(PasteboardType::uriList());
        // A second request of the same drag gets the same folder, written once.
        EXPECT_EQ(data->data(PasteboardType::uriList()), uris);
        return Qt::CopyAction;
    });

    source.drag({descriptor({"Sans.otf", "Serif.otf"})}, QPixmap(), Qt::CopyAction);

    EXPECT_TRUE(hadImage);
    EXPECT_THAT(idsDuringDrag, ElementsAre("Sans.otf", "Serif.otf"));
    EXPECT_EQ(actionsMade, 1);
    const QList<QByteArray> lines = uris.split('\n');
    ASSERT_FALSE(lines.isEmpty());
    const fs::path folder = QUrl::fromEncoded(lines.front().trimmed()).toLocalFile().toStdString();
    EXPECT_EQ(folder.filename(), FontDragPromise::folderName);
    EXPECT_EQ(folder.parent_path().parent_path(), DragStaging::root());
    EXPECT_TRUE(fs::exists(folder / "Sans.otf"));
    EXPECT_TRUE(fs::exists(folder / "Serif.otf"));
}

TEST_F(FontDraggerTest, TheExportPreferenceAndCtrlDecideWhetherTheDragPromisesFiles)
{
    struct Case {
        bool dragToExport;
        Qt::KeyboardModifiers keys;
        bool promisesFiles;
    };
    const std::vector<Case> cases = {
        {true, Qt::NoModifier, true},
        {true, Qt::ControlModifier, false},
        {false, Qt::NoModifier, false},
        {false, Qt::ControlModifier, true},
    };
    for (const Case& c : cases) {
        prefs.set(c.dragToExport, Preferences::dragToExport());
        held = c.keys;
        bool promised = !c.promisesFiles;
        std::vector<std::string> ids;
        source.setExecutor([&](QDrag& drag, Qt::DropActions) {
            promised = drag.mimeData()->hasFormat(PasteboardType::uriList());
            ids = fontItemIDs(drag.mimeData());
            return Qt::IgnoreAction;
        });
        source.drag({descriptor({"a"})}, QPixmap(), Qt::CopyAction);
        EXPECT_EQ(promised, c.promisesFiles) << c.dragToExport << " " << int(c.keys);
        EXPECT_THAT(ids, ElementsAre("a"));
    }
    // Nobody asked for the files: no export was made.
    EXPECT_EQ(actionsMade, 0);
}

TEST_F(FontDraggerTest, APromiseTheDraggerDidNotMakeGivesNoFiles)
{
    addFont("Sans.otf");
    gt::LogCapture log;
    WrappedFilePromiseProvider foreign(std::make_shared<FontItemWriter>(std::vector{descriptor({"Sans.otf"})}),
                                       QStringLiteral("inode/directory"), dragger);
    EXPECT_TRUE(foreign.data(PasteboardType::uriList()).isEmpty());
    EXPECT_EQ(actionsMade, 0);
    EXPECT_THAT(log.linesStartingWith(FontDragger::unexpectedProviderMessage), ::testing::SizeIs(1));
}

} // namespace
