#include "fileops/qt/FontDragger.h"

#include "fileops/DragStaging.h"
#include "fileops/FontDelegate.h"
#include "ui/drag/FontItemWriter.h"
#include "foundation/Preferences.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/drag/qt/PasteboardTypes.h"

#include "../ExportTestSupport.h"
#include "LocationsTestSupport.h"
#include "LogFileCapture.h"

#include "ScratchPreferences.h"
#include "ScriptedAlerts.h"

#include <QCoreApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
namespace fs = std::filesystem;
namespace gt = glyphora::testing;
using ::testing::ElementsAre;

namespace {

// The font delegate's removals, recorded.
class DraggerRecordingDelegate final : public FontDelegate {
public:
    DraggerRecordingDelegate() : FontDelegate(nullptr, nullptr, nullptr) {}
    void removeFromFontIDs(const Tag& tag, const std::vector<std::string>& fontIDs) override
    {
        removed.emplace_back(tag, fontIDs);
    }
    std::vector<std::pair<Tag, std::vector<std::string>>> removed;
};

class FontDraggerTest : public ::testing::Test {
protected:
    gt::AccessFixture access;
    gt::StoreFixture store;
    fs::path sources = gt::canonicalTempDir("dragger-sources");
    Preferences prefs{gt::scratchDefaults("dragger-prefs")};
    int actionsMade = 0;
    std::shared_ptr<FontDragger> dragger = FontDragger::make(
        [this] {
            ++actionsMade;
            return std::make_shared<ExportAction>(std::make_shared<glyphora::testing::ScriptedAlerts>(), ExportAction::Desktop{},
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

    // Where the pointer is, as the dragger asks the desktop.
    FontDragRules::Destination pointerOver = FontDragRules::Destination::finder;
    // The process of the other program's window under the pointer.
    std::int32_t pointerPid = 4242;
    // The programs the font switcher drives, and the switches it was asked for.
    std::set<std::int32_t> driven;
    std::vector<std::pair<std::string, std::int32_t>> switched;
    std::vector<std::int32_t> askedWhetherDriven;

    FontDraggerTest()
    {
        FontDragger::setExternalSwitch(
            {[this](std::int32_t pid) {
                 askedWhetherDriven.push_back(pid);
                 return driven.count(pid) > 0;
             },
             [this](const std::shared_ptr<FontDelegate>&, const std::string& fontID, const std::string&,
                    std::int32_t pid) { switched.emplace_back(fontID, pid); }});
        source.setModifierReader([this] { return held; });
        dragger->setDesktop({[this](QPoint) {
                                 return FontDragRules::Place{
                                     pointerOver,
                                     pointerOver == FontDragRules::Destination::external ? pointerPid : 0, "gedit"};
                             },
                             [this] { return held; }});
        dragger->attach(source);
    }
    ~FontDraggerTest() override { FontDragger::setExternalSwitch({}); }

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

TEST_F(FontDraggerTest, TheExportPreferenceAndCtrlDecideWhetherADrivenProgramGetsTheFilesOrTheSwitch)
{
    addFont("a");
    auto delegate = std::make_shared<DraggerRecordingDelegate>();
    dragger->setFontDelegate([delegate] { return delegate; });
    const std::int32_t unknownProgram = 4242, drivenProgram = 4343;
    driven = {drivenProgram};
    struct Case {
        bool dragToExport;
        Qt::KeyboardModifiers keys;
        bool switchesDriven;
    };
    const std::vector<Case> cases = {
        {true, Qt::NoModifier, false},
        {true, Qt::ControlModifier, true},
        {false, Qt::NoModifier, true},
        {false, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        prefs.set(c.dragToExport, Preferences::dragToExport());
        held = c.keys;
        switched.clear();
        QByteArray toUnknown, toDriven;
        std::vector<std::string> ids;
        pointerOver = FontDragRules::Destination::external;
        source.setExecutor([&](QDrag& drag, Qt::DropActions) {
            // Every drag promises files; the program under the pointer decides.
            EXPECT_TRUE(drag.mimeData()->hasFormat(PasteboardType::uriList()));
            ids = fontItemIDs(drag.mimeData());
            pointerPid = unknownProgram;
            toUnknown = drag.mimeData()->data(PasteboardType::uriList());
            pointerPid = drivenProgram;
            toDriven = drag.mimeData()->data(PasteboardType::uriList());
            // The driven program takes the drop.
            return Qt::CopyAction;
        });
        const std::string name = std::to_string(c.dragToExport) + " " + std::to_string(int(c.keys));
        source.drag({descriptor({"a"})}, QPixmap(), Qt::CopyAction);
        EXPECT_THAT(ids, ElementsAre("a")) << name;
        EXPECT_FALSE(toUnknown.isEmpty()) << name << ": a program the switcher does not know gets the files";
        EXPECT_EQ(toDriven.isEmpty(), c.switchesDriven) << name;
        if (c.switchesDriven) {
            EXPECT_THAT(switched, ElementsAre(std::pair<std::string, std::int32_t>{"a", drivenProgram})) << name;
            EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::fontSwitch) << name;
        } else {
            EXPECT_TRUE(switched.empty()) << name;
            EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::handledByDestination) << name;
        }
    }
    // Whether a program is driven is asked once per program and drag.
    EXPECT_EQ(askedWhetherDriven.size(), 2 * cases.size());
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

TEST_F(FontDraggerTest, MovesRedrawTheImageOnlyWhenTheDestinationOrTheClearingStateChanges)
{
    using Dest = FontDragRules::Destination;
    using Icon = FontDragRules::ImageInput::Icon;
    FontItemDescriptor item = descriptor({"a", "b", "c"});
    item.primaryTitle = "Sans Bold";
    item.allBadge = "3";
    const FontDragSource::Payload payload = dragger->payload({item}, Qt::NoModifier, false);
    ASSERT_TRUE(payload.moved);
    QObject owner;
    QDrag session(&owner);

    struct Step {
        const char* name;
        Dest over;
        Qt::KeyboardModifiers keys;
        bool redrawn;
        Icon icon;
        std::string title;
    };
    const Step steps[] = {
        // The dragger starts over the program's window: nothing to redraw.
        {"still over the window", Dest::intern, Qt::NoModifier, false, Icon::none, ""},
        {"out over the file manager: an export of three", Dest::finder, Qt::NoModifier, true, Icon::folder,
         "Export Fonts"},
        {"again over the file manager", Dest::finder, Qt::NoModifier, false, Icon::folder, "Export Fonts"},
        // Shift+Alt clears only over the program's window in an export drag.
        {"Shift+Alt outside", Dest::finder, Qt::ShiftModifier | Qt::AltModifier, false, Icon::folder, "Export Fonts"},
        {"over another program's window", Dest::external, Qt::NoModifier, true, Icon::application,
         "Sans Bold"},
        {"Shift+Alt over the window", Dest::intern, Qt::ShiftModifier | Qt::AltModifier, true, Icon::clearLight,
         "Clear Collected Fonts"},
        {"keys let go", Dest::intern, Qt::NoModifier, true, Icon::none, "Selected Fonts"},
    };
    for (const Step& step : steps) {
        pointerOver = step.over;
        held = step.keys;
        const qint64 before = session.pixmap().cacheKey();
        const auto shownBefore = dragger->shownImage();
        payload.moved(session, QPoint(10, 10));
        EXPECT_EQ(session.pixmap().cacheKey() != before, step.redrawn) << step.name;
        if (!step.redrawn) {
            EXPECT_EQ(dragger->shownImage(), shownBefore) << step.name;
            continue;
        }
        ASSERT_TRUE(dragger->shownImage()) << step.name;
        EXPECT_EQ(dragger->shownImage()->icon, step.icon) << step.name;
        EXPECT_EQ(dragger->shownImage()->title, step.title) << step.name;
        EXPECT_FALSE(session.pixmap().isNull()) << step.name;
    }
    EXPECT_EQ(dragger->shownImage()->badge, "3");
    delete payload.mimeData;
}

TEST_F(FontDraggerTest, TheEndOfADragClearsTheQuickCollectionOnlyWhereTheRulesSay)
{
    using Dest = FontDragRules::Destination;
    using Drop = FontDragRules::DropAction;
    auto delegate = std::make_shared<DraggerRecordingDelegate>();
    dragger->setFontDelegate([delegate] { return delegate; });
    const Qt::KeyboardModifiers shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    struct Case {
        const char* name;
        Qt::KeyboardModifiers atPress;
        Dest over;
        Qt::KeyboardModifiers atEnd;
        Qt::DropAction result;
        bool escape;
        Drop expected;
        // Whether the switcher drives the other program under the pointer.
        bool drivenThere = true;
    };
    const Case cases[] = {
        {"export drag released over the window with Shift+Alt", Qt::NoModifier, Dest::intern, shiftAlt,
         Qt::IgnoreAction, false, Drop::clear},
        {"the same without the keys", Qt::NoModifier, Dest::intern, Qt::NoModifier, Qt::IgnoreAction, false,
         Drop::handledByDestination},
        {"export drag on the file manager with Shift+Alt: it has the files", Qt::NoModifier, Dest::finder,
         shiftAlt, Qt::CopyAction, false, Drop::handledByDestination},
        {"export drag that nobody outside took, Shift+Alt", Qt::NoModifier, Dest::unsupported, shiftAlt,
         Qt::IgnoreAction, false, Drop::handledByDestination},
        {"export drag on a driven program's window: it took the files", Qt::NoModifier, Dest::external,
         Qt::NoModifier, Qt::CopyAction, false, Drop::handledByDestination},
        {"export drag that a driven program did not take: no keys typed", Qt::NoModifier, Dest::external,
         Qt::NoModifier, Qt::IgnoreAction, false, Drop::handledByDestination},
        {"a drag without export on a driven program's window", Qt::ControlModifier, Dest::external, Qt::NoModifier,
         Qt::IgnoreAction, false, Drop::fontSwitch},
        {"a drag without export on a program the switcher does not know", Qt::ControlModifier, Dest::external,
         Qt::NoModifier, Qt::CopyAction, false, Drop::handledByDestination, false},
        {"a drag without export clears wherever nothing took it", Qt::ControlModifier, Dest::external, shiftAlt,
         Qt::IgnoreAction, false, Drop::clear},
        {"Escape cancels even with Shift+Alt over the window", Qt::NoModifier, Dest::intern, shiftAlt,
         Qt::IgnoreAction, true, Drop::cancel},
    };
    for (const Case& c : cases) {
        delegate->removed.clear();
        switched.clear();
        driven.clear();
        if (c.drivenThere)
            driven.insert(pointerPid);
        held = c.atPress;
        source.setExecutor([&](QDrag&, Qt::DropActions) {
            held = c.atEnd;
            pointerOver = c.over;
            if (c.escape) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&source, &escape);
            }
            return c.result;
        });
        source.drag({descriptor({"a", "b"}), descriptor({"c"})}, QPixmap(), Qt::CopyAction | Qt::MoveAction);
        ASSERT_TRUE(dragger->lastDropAction()) << c.name;
        EXPECT_EQ(*dragger->lastDropAction(), c.expected) << c.name;
        if (c.expected == Drop::clear) {
            ASSERT_EQ(delegate->removed.size(), 1u) << c.name;
            EXPECT_EQ(delegate->removed.front().first, Tag::quickCollection()) << c.name;
            EXPECT_THAT(delegate->removed.front().second, ElementsAre("a", "b", "c")) << c.name;
        } else {
            EXPECT_TRUE(delegate->removed.empty()) << c.name;
        }
        // The switch goes to the program under the pointer, with the first font.
        if (c.expected == Drop::fontSwitch)
            EXPECT_THAT(switched, ElementsAre(std::pair<std::string, std::int32_t>{"a", 4242})) << c.name;
        else
            EXPECT_TRUE(switched.empty()) << c.name;
    }
    // Nothing asked for the files: no export was made.
    EXPECT_EQ(actionsMade, 0);
}

TEST_F(FontDraggerTest, AReceiverThatMovesOrTrashesTheDroppedFolderLeavesTheLibrarysFilesAlone)
{
    addFont("Sans.otf");
    const fs::path trash = gt::makeTempDir("dragger-trash");
    fs::path received;
    source.setExecutor([&](QDrag& drag, Qt::DropActions actions) {
        EXPECT_TRUE(actions.testFlag(Qt::MoveAction));
        const QByteArray uris = drag.mimeData()->data(PasteboardType::uriList());
        received = QUrl::fromEncoded(uris.split('\n').front().trimmed()).toLocalFile().toStdString();
        // The receiver (a Trash) takes the folder away: a move.
        fs::rename(received, trash / received.filename());
        return Qt::MoveAction;
    });
    source.drag({descriptor({"Sans.otf"})}, QPixmap(), Qt::CopyAction | Qt::MoveAction);

    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.filename(), FontDragPromise::folderName);
    EXPECT_NE(received.parent_path(), sources);
    EXPECT_TRUE(fs::exists(trash / FontDragPromise::folderName / "Sans.otf"));
    // The library's file is where it was, with its contents.
    ASSERT_TRUE(fs::exists(sources / "Sans.otf"));
    EXPECT_EQ(gt::readFile(sources / "Sans.otf"), "Sans.otf");
    EXPECT_EQ(dragger->lastDropAction(), FontDragRules::DropAction::handledByDestination);
}

TEST_F(FontDraggerTest, FilesGoOnlyWhereTheDragOffersThemAndARefusalDoesNotStick)
{
    addFont("Sans.otf");
    gt::LogCapture log;
    using Dest = FontDragRules::Destination;
    // Asked as the pointer goes: the drag starts over the program's window,
    // crosses another program's window, and ends on the file manager; the
    // switcher drives that program, but this drag exports.
    driven = {pointerPid};
    std::vector<std::pair<Dest, QByteArray>> asked;
    std::vector<std::string> ids;
    source.setExecutor([&](QDrag& drag, Qt::DropActions) {
        for (Dest over : {Dest::intern, Dest::external, Dest::finder, Dest::intern, Dest::unsupported}) {
            pointerOver = over;
            asked.emplace_back(over, drag.mimeData()->data(PasteboardType::uriList()));
        }
        ids = fontItemIDs(drag.mimeData());
        return Qt::CopyAction;
    });
    source.drag({descriptor({"Sans.otf"})}, QPixmap(), Qt::CopyAction);
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_TRUE(asked[0].second.isEmpty()) << "the program's own window";
    ASSERT_FALSE(asked[1].second.isEmpty()) << "another program's window";
    const fs::path folder =
        QUrl::fromEncoded(asked[1].second.split('\n').front().trimmed()).toLocalFile().toStdString();
    EXPECT_TRUE(fs::exists(folder / "Sans.otf"));
    EXPECT_EQ(asked[2].second, asked[1].second) << "the file manager: the same folder, written once";
    EXPECT_TRUE(asked[3].second.isEmpty()) << "back over the program's window";
    EXPECT_EQ(asked[4].second, asked[1].second) << "a place nothing is known of";
    EXPECT_THAT(ids, ElementsAre("Sans.otf"));
    EXPECT_EQ(actionsMade, 1);
    EXPECT_THAT(log.linesStartingWith(FontDragger::rejectedPromiseMessage), ::testing::SizeIs(2));
}

} // namespace
