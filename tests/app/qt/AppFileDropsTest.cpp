// Font files dragged from a file manager into the running program over a
// temporary library: dropped on the sidebar's new-tag strip they wait until
// the user names the tag, then are imported with it; dropped on the
// `active` row they are imported and activated, so that every other program
// (fontconfig, asked in a new process) sees them. While files hover the
// window or the sidebar, the title strip says what a drop would do; a backup
// document dropped on either is restored after its confirmation.

#include "AppLibraryWorld.h"
#include "FontRegistryTestSupport.h"
#include "ImportFixtures.h"
#include "qt/SaveShot.h"
#include "qt/ScriptedDialogs.h"
#include "window/ImportDropHandler.h"
#include "sidebar/qt/NewTagDropContainer.h"
#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/TagNamingPopovers.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/drag/FontItemDescriptor.h"
#include "window/qt/MainViewController.h"
#include "app/qt/ToolbarSearch.h"
#include "search/qt/SearchController.h"
#include "sidebar/qt/TokenSearchField.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// The program over the default library, with the import questions asked
// afresh (a test before may have turned them off) and left as they were.
struct FileDropWorld : AppLibraryWorld {
    FileDropWorld()
    {
        window().resize(880, 900);
        EXPECT_TRUE(testing::processEventsUntil([&] { return row(Tag::active()) >= 0; }));
        Preferences::shared().set(Preferences::StringArray{}, Preferences::suppressed());
    }
    ~FileDropWorld() { Preferences::shared().set(suppressed, Preferences::suppressed()); }

    Preferences::StringArray suppressed = Preferences::shared().stringArray(Preferences::suppressed());

    NewTagDropContainer& strip() const { return factory->sidebarPane()->newTagStrip(); }
    ImportDropHandler& dropHandler() const { return *coordinator->importDropHandler(); }

    QLineEdit* nameField() const
    {
        auto* popovers = factory->sidebarPane()->controller().popovers();
        auto* popover = popovers ? popovers->popover() : nullptr;
        return popover ? popover->popover()->findChild<QLineEdit*>(QStringLiteral("nameField")) : nullptr;
    }
    void typeName(const QString& text)
    {
        QLineEdit* field = nameField();
        ASSERT_TRUE(field);
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Fixture fonts copied into a new folder, as a file manager would drag them.
    static std::unique_ptr<QMimeData> filesDrag(const std::string& folderName, const std::vector<std::string>& fonts,
                                                std::vector<fs::path>* copies = nullptr)
    {
        const fs::path folder = testing::scratchFolder(folderName);
        QList<QUrl> urls;
        for (const auto& font : fonts) {
            const fs::path copy = testing::copyFont(font, folder);
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(copy.string())));
            if (copies)
                copies->push_back(copy);
        }
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

    // A drag that enters the widget at the point and is dropped there.
    static bool dropOn(QWidget& target, QPoint at, QMimeData& data)
    {
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &drop);
        return drop.isAccepted();
    }
    bool dropOnStrip(QMimeData& data) { return dropOn(strip(), strip().rect().center(), data); }

    std::size_t count(const Tag& tag) const { return library.storage()->makeContainer(tag)->count(); }
    std::vector<std::string> namesIn(const Tag& tag) const
    {
        std::vector<std::string> names;
        for (const auto& font : library.storage()->makeContainer(tag)->managedFonts())
            names.push_back(font.name);
        std::sort(names.begin(), names.end());
        return names;
    }
    bool stored(const Tag& tag) const { return coordinator->tagStorage()->getManagedTag(tag).has_value(); }
    // Whether the library holds a font of the PostScript name (the system's
    // own fonts join the library at start, so counts say little).
    bool holds(const std::string& postScriptName) const
    {
        const auto fonts = library.fonts();
        return std::any_of(fonts.begin(), fonts.end(),
                           [&](const ManagedFont& font) { return font.name == postScriptName; });
    }
    // The fixture fonts among the tag's fonts.
    std::vector<std::string> fixturesIn(const Tag& tag) const
    {
        std::vector<std::string> names = namesIn(tag);
        std::erase_if(names, [](const std::string& name) { return name.rfind("GlyphoraTest", 0) != 0; });
        return names;
    }
};

TEST(AppNewTagStrip, DroppedFilesWaitForTheNameAndAreImportedWithTheNewTag)
{
    FileDropWorld w;
    std::vector<fs::path> copies;
    auto data = FileDropWorld::filesDrag("strip-named", {"GlyphoraTestWide-Regular.ttf", "GlyphoraTestGSUB-Regular.ttf"},
                                         &copies);
    ASSERT_TRUE(w.dropOnStrip(*data));
    EXPECT_FALSE(w.strip().isDropping());

    // The drop waits for the name: nothing is imported, the files stay counted.
    ASSERT_TRUE(w.nameField());
    EXPECT_EQ(w.nameField()->placeholderText(), QStringLiteral("new-tag"));
    // The popover is a window of its own.
    glyphora::testing::saveShot(*w.nameField()->window(), QStringLiteral("app-new-tag-strip-naming"));
    ASSERT_EQ(w.dropHandler().retainedDrags.size(), 1u);
    const std::int64_t drag = w.dropHandler().retainedDrags.front();
    ASSERT_EQ(w.dropHandler().accessedURLs().count(drag), 1u);
    EXPECT_EQ(w.dropHandler().accessedURLs().at(drag), copies);

    // A name the tag storage refuses: the popover stays, the drop still waits.
    w.typeName(QStringLiteral("/"));
    ASSERT_TRUE(w.nameField());
    EXPECT_EQ(w.dropHandler().retainedDrags, std::vector<std::int64_t>{drag});
    QApplication::processEvents();
    EXPECT_FALSE(w.holds("GlyphoraTestWide-Regular"));

    // Named: the tag is made, the files are imported after the usual question
    // and the new fonts carry the tag, which the sidebar then shows.
    const Tag incoming = Tag::custom("Incoming");
    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Import"));
    w.typeName(QStringLiteral("Incoming"));
    EXPECT_EQ(w.nameField(), nullptr);
    EXPECT_TRUE(w.stored(incoming));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.count(incoming) == 2; })) << w.count(incoming);
    EXPECT_EQ(w.namesIn(incoming),
              (std::vector<std::string>{"GlyphoraTestGSUB-Regular", "GlyphoraTestWide-Regular"}));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_TRUE(dialogs.seen()[0].text.startsWith(QStringLiteral("Are you sure you want to manually import these fonts?")))
        << dialogs.seen()[0].text.toStdString();
    // The drag is let go once, when the naming ended.
    EXPECT_TRUE(w.dropHandler().retainedDrags.empty());
    EXPECT_EQ(w.dropHandler().accessedURLs().count(drag), 0u);
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{incoming}; }));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.row(incoming) >= 0; }));
}

TEST(AppNewTagStrip, DismissingTheNameImportsNothing)
{
    FileDropWorld w;
    auto data = FileDropWorld::filesDrag("strip-dismissed", {"GlyphoraTestNames-Regular.ttf"});
    ASSERT_TRUE(w.dropOnStrip(*data));
    QLineEdit* field = w.nameField();
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("Never"));
    // Escape is the user's dismissal.
    testing::ScriptedDialogs dialogs; // a question would fail the test
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.nameField() == nullptr; }));
    // Whatever an import would post has had its turn.
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    EXPECT_FALSE(w.stored(Tag::custom("Never")));
    EXPECT_FALSE(w.holds("GlyphoraTestNames-Regular"));
    EXPECT_TRUE(w.dropHandler().retainedDrags.empty());
    EXPECT_TRUE(w.dropHandler().accessedURLs().empty());
    EXPECT_TRUE(dialogs.seen().empty());
}

TEST(AppNewTagStrip, AnEmptyNameImportsTheFilesWithoutATag)
{
    FileDropWorld w;
    const std::size_t tags = w.coordinator->tagStorage()->getUserTags().size();
    auto data = FileDropWorld::filesDrag("strip-untagged", {"GlyphoraTestSequences-Regular.ttf"});
    ASSERT_TRUE(w.dropOnStrip(*data));
    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Import"));
    w.typeName(QString());
    EXPECT_EQ(w.nameField(), nullptr);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.holds("GlyphoraTestSequences-Regular"); }));
    EXPECT_EQ(w.coordinator->tagStorage()->getUserTags().size(), tags);
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{Tag::recent()}; }));
    EXPECT_TRUE(w.dropHandler().retainedDrags.empty());
}

TEST(AppActiveRowDrop, DroppedFilesAreImportedAndOnlyTheNewOnesBecomeVisibleToFontconfig)
{
    FileDropWorld w;
    // A new font, and the file of one the library holds already.
    const fs::path stored = w.library.fontFolder() / "GlyphoraTestCFF-Regular.otf";
    ASSERT_TRUE(fs::exists(stored));
    ASSERT_FALSE(testing::fcListsFamily("Glyphora Test Wide"));
    ASSERT_FALSE(testing::fcListsFamily("Glyphora Test CFF"));
    auto data = FileDropWorld::filesDrag("active-drop", {"GlyphoraTestWide-Regular.ttf"});
    QList<QUrl> urls = data->urls();
    urls.push_back(QUrl::fromLocalFile(QString::fromStdString(stored.string())));
    data->setUrls(urls);

    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Import"));
    SidebarOutlineView& outline = w.outline();
    const QModelIndex active = outline.indexForRow(w.row(Tag::active()));
    outline.scrollTo(active);
    ASSERT_TRUE(FileDropWorld::dropOn(*outline.viewport(), outline.visualRect(active).center(), *data));

    // The registry and the library's record of it both follow.
    ASSERT_TRUE(testing::processEventsUntil([&] { return testing::fcListsFamily("Glyphora Test Wide"); }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !w.fixturesIn(Tag::active()).empty(); }));
    EXPECT_EQ(w.fixturesIn(Tag::active()), std::vector<std::string>{"GlyphoraTestWide-Regular"});
    EXPECT_FALSE(testing::fcListsFamily("Glyphora Test CFF"));
    EXPECT_EQ(dialogs.seen().size(), 1u);
}

// A backup document in a scratch folder, as a file manager would drag it.
fs::path droppedBackup(const std::string& folder)
{
    const fs::path file = testing::scratchFolder(folder) / "Saved Tags.glyphora-backup";
    fs::copy_file(testing::fixture("seeds/BackupFuzzer/backup-v5.json"), file);
    return file;
}

std::unique_ptr<QMimeData> fileURLsDrag(const std::vector<fs::path>& paths)
{
    QList<QUrl> urls;
    for (const auto& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path.string())));
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

TEST(AppDropMessages, TheTitleStripSaysWhatADropOnTheWindowOrTheSidebarWouldDo)
{
    FileDropWorld w;
    MainViewController& view = w.factory->mainWindow()->mainView();
    const std::string idle = view.windowTitle();
    const fs::path folder = testing::scratchFolder("drag-folder");
    const fs::path other = testing::scratchFolder("drag-other");
    const fs::path font = testing::copyFont("GlyphoraTestWide-Regular.ttf", testing::scratchFolder("drag-font"));
    const fs::path backup = droppedBackup("drag-backup");
    struct Case {
        const char* name;
        std::vector<fs::path> paths;
        std::string title;
    };
    const Case cases[] = {
        {"one folder", {folder}, "Drop to import folder"},
        {"two folders", {folder, other}, "Drop to import folders"},
        {"font files", {font}, "Drop to import fonts"},
        {"a backup", {backup}, "Drop to restore backup"},
        {"a backup among fonts", {backup, font}, "Drop to import fonts"},
    };
    SidebarOutlineView& outline = w.outline();
    QWidget* targets[] = {&view, outline.viewport()};
    for (QWidget* target : targets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (target == &view ? " over the window" : " over the sidebar"));
            auto data = fileURLsDrag(c.paths);
            QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            EXPECT_EQ(view.windowTitle(), c.title);
            // Leaving gives the screen its own title back, and lets the drag's files go.
            QDragLeaveEvent leave;
            QApplication::sendEvent(target, &leave);
            EXPECT_EQ(view.windowTitle(), idle);
            EXPECT_TRUE(w.dropHandler().accessedURLs().empty());
        }
    }
    // Fonts dragged out of the library carry their files for other programs;
    // the strip does not offer to import them again.
    const auto fonts = w.library.fonts();
    ASSERT_FALSE(fonts.empty());
    FontItemDescriptor dragged;
    dragged.fontIDs = {fonts.front().id};
    dragged.primaryID = fonts.front().id;
    auto data = fileURLsDrag({font});
    const std::vector<std::uint8_t> bytes = FontItemDescriptor::encodeItems({dragged});
    data->setData(QString::fromStdString(FontItemDescriptor::pasteboardType()),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    QDragEnterEvent enter(outline.viewport()->rect().center(), Qt::CopyAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(outline.viewport(), &enter);
    EXPECT_EQ(view.windowTitle(), idle);
    QDragLeaveEvent leave;
    QApplication::sendEvent(outline.viewport(), &leave);
}

// Fonts dropped on a list that a search empties are imported, and the list
// that stays empty says that the search hides them, with the new number of
// fonts: not a bare "No Fonts".
TEST(AppDropMessages, ADropOnAListTheSearchEmptiesNamesTheSearch)
{
    FileDropWorld w;
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    TokenSearchField& field = w.factory->toolbarSearch()->controller().searchField();
    w.window().activateWindow();
    field.setFocus();
    QTest::keyClicks(&field, "zzzz");
    field.clearFocus();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !w.coordinator->overviewCoordinator()->overview->source().filters.empty(); }));

    auto data = FileDropWorld::filesDrag("drop-filtered", {"GlyphoraTestWide-Regular.ttf", "GlyphoraTest-Regular.otf"});
    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Import"));
    MainViewController& view = w.factory->mainWindow()->mainView();
    ASSERT_TRUE(FileDropWorld::dropOn(view, view.rect().center(), *data));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.holds("GlyphoraTestWide-Regular"); }));
    // The list shows the import's fonts, which the search hides.
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.shownTags() == std::vector<Tag>{Tag::recent()}; }));
    auto shows = [&](const QString& text) {
        const QStringList texts = w.shownTexts();
        return std::any_of(texts.begin(), texts.end(), [&](const QString& shown) { return shown.contains(text); });
    };
    EXPECT_TRUE(testing::processEventsUntil([&] {
        const QString fonts = QStringLiteral("None of the 2 fonts in \u201c%1\u201d")
                                  .arg(QString::fromStdString(Tag::recent().displayName()));
        return shows(QStringLiteral("No Fonts Match the Search")) && shows(QStringLiteral("\u201czzzz\u201d")) &&
               shows(fonts);
    })) << w.shownTexts().join(QLatin1Char('|')).toStdString();
    testing::saveShot(w.window(), "app-drop-filtered");
}

// Another program drops a list that names 5,000 distinct font files, each
// of them several times, with entries mixed in that are no files and a
// file that is no font: every font file is imported once, and the import's
// report counts what the drop left out and why.
TEST(AppMainViewDrops, EveryDistinctFileOfALongListIsImportedAndWhatItLeftOutIsTold)
{
    FileDropWorld w;
    const fs::path folder = testing::scratchFolder("drop-many");
    const fs::path font = testing::copyFont("GlyphoraTestWide-Regular.ttf", testing::scratchFolder("drop-source"));
    constexpr int fileCount = 5000;
    QList<QByteArray> lines;
    for (int i = 0; i < fileCount; ++i) {
        const fs::path copy = folder / ("Wide" + std::to_string(i) + ".ttf");
        fs::copy_file(font, copy);
        lines.push_back(QUrl::fromLocalFile(QString::fromStdString(copy.string())).toEncoded());
    }
    const fs::path notAFont = folder / "notes.ttf";
    testing::writeFile(notAFont, "not a font at all");
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    QByteArray list;
    // Each file four times, in turns, as a program that lists a selection
    // over and over might.
    for (int round = 0; round < 4; ++round)
        for (const QByteArray& line : lines)
            list += line + "\r\n";
    const QByteArray odd[] = {
        "http://example.com/Web.otf",
        "file://elsewhere/shared/Remote.otf",
        "file:///no/such/folder/Gone.otf",
        "not a location at all",
        "file:///tmp/cut%00off.otf",
        QUrl::fromLocalFile(QString::fromStdString(pipe.string())).toEncoded(),
        QUrl::fromLocalFile(QString::fromStdString(notAFont.string())).toEncoded(),
    };
    for (const QByteArray& entry : odd)
        list += entry + "\r\n";
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), list);

    const auto wides = [&] {
        const auto fonts = w.library.fonts();
        return std::count_if(fonts.begin(), fonts.end(),
                             [](const ManagedFont& f) { return f.name == "GlyphoraTestWide-Regular"; });
    };
    const auto before = wides();
    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Import"));
    dialogs.press(QStringLiteral("OK"));
    MainViewController& view = w.factory->mainWindow()->mainView();
    ASSERT_TRUE(FileDropWorld::dropOn(view, view.rect().center(), data));
    ASSERT_TRUE(testing::processEventsUntil([&] { return dialogs.seen().size() == 2; }, 600000))
        << dialogs.seen().size();
    EXPECT_EQ(wides() - before, fileCount);
    const QString report = dialogs.seen()[1].text;
    EXPECT_TRUE(report.startsWith(QStringLiteral("Some files were not imported"))) << report.toStdString();
    for (const char* part : {"Added: 5000. Skipped as duplicates: 0. Failed: 1.",
                             "6 of the dropped items are not files and were left out."})
        EXPECT_TRUE(report.contains(QString::fromUtf8(part))) << part << "\n" << report.toStdString();
}

TEST(AppBackupDrops, ABackupDroppedOnTheWindowOrATagAsksWhatToRestore)
{
    FileDropWorld w;
    const fs::path backup = droppedBackup("dropped-backup");
    SidebarOutlineView& outline = w.outline();
    const QModelIndex active = outline.indexForRow(w.row(Tag::active()));
    outline.scrollTo(active);
    struct Target {
        const char* name;
        QWidget* widget;
        QPoint at;
    };
    const Target targets[] = {
        {"the window", &w.factory->mainWindow()->mainView(), w.factory->mainWindow()->mainView().rect().center()},
        {"the active row", outline.viewport(), outline.visualRect(active).center()},
    };
    for (const Target& target : targets) {
        SCOPED_TRACE(target.name);
        testing::ScriptedDialogs dialogs;
        dialogs.pressEscape();
        auto data = fileURLsDrag({backup});
        FileDropWorld::dropOn(*target.widget, target.at, *data);
        ASSERT_TRUE(testing::processEventsUntil([&] { return !dialogs.seen().empty(); }));
        EXPECT_EQ(dialogs.seen().front().title, QStringLiteral("Restore Backup"));
        // Declined: nothing of the backup was imported as a font.
        EXPECT_FALSE(w.holds("Sans-Bold"));
        EXPECT_EQ(w.log.count("Cannot restore dropped backup"), 0u);
    }
}

// A restore whose families and notes match no font of the library says so,
// part by part, with its counts, 0 among them: it never claims to have
// restored what it did not.
TEST(AppBackupDrops, ARestoreThatMatchesNoFontSaysWhatItRestoredAndSkipped)
{
    FileDropWorld w;
    const fs::path backup = droppedBackup("restored-backup");
    testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Restore"));
    dialogs.press(QStringLiteral("OK"));
    MainViewController& view = w.factory->mainWindow()->mainView();
    auto data = fileURLsDrag({backup});
    FileDropWorld::dropOn(view, view.rect().center(), *data);
    ASSERT_TRUE(testing::processEventsUntil([&] { return dialogs.seen().size() == 2; }));
    const std::string text = dialogs.seen()[1].text.toStdString();
    EXPECT_EQ(text.rfind("Backup restored", 0), 0u) << text;
    for (const char* part : {"0 custom families restored.", "1 family skipped: none of its fonts is in your library.",
                             "0 notes restored.", "1 note skipped: its font is not in your library."})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    for (const char* claim : {"Families restored.", "Notes restored."})
        EXPECT_EQ(text.find(claim), std::string::npos) << claim;
}

} // namespace
} // namespace glyphora
