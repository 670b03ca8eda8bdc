// Words and layout of the other windows in the assembled program: a folder
// that cannot be shown is said one way wherever it is asked for, its path
// whole on its own line; the Activation pane is laid out in the form of the
// other panes; the Backups path reads with chevrons that point its way; the
// family editor's columns have titles; the pairing studio's layout drop-down
// shows its name whole in any font; a sidebar name cut short in a
// right-to-left layout keeps its start and ends in its ellipsis.

#include "AppLibraryWorld.h"
#include "FolderHandler.h"
#include "ImportFixtures.h"
#include "ShownAlerts.h"
#include "SidebarChoosing.h"
#include "app/qt/PairingStudioMember.h"
#include "app/qt/ShellMainWindow.h"
#include "app/qt/SupportToolsProgram.h"
#include "families/qt/FamilyEditorView.h"
#include "families/qt/FamilyTableModel.h"
#include "pairing/qt/PairingStudio.h"
#include "pairing/qt/PairingToolbar.h"
#include "pairing/qt/PairingWindow.h"
#include "base/paths/Paths.h"
#include "preview/qt/TextLayoutsDialog.h"
#include "qt/SaveShot.h"
#include "qt/ScriptedDialogs.h"
#include "settings/qt/BackupSettingsController.h"
#include "settings/qt/PreferenceTabManager.h"
#include "settings/qt/PreferencesWindowController.h"
#include "settings/qt/SettingsRow.h"
#include "sidebar/qt/SidebarDelegate.h"
#include "sidebar/qt/TagCellView.h"
#include "support/qt/SupportServices.h"
#include "support/qt/SupportToolsWindow.h"
#include "ui/theme/qt/LegibleColours.h"
#include "ui/controls/qt/PathControl.h"
#include "ui/tables/qt/TableView.h"
#include "window/MenuCommand.h"
#include "window/qt/MainMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

PreferencesWindowController* openSettingsPane(AppLibraryWorld& world, const std::string& pane)
{
    world.factory->mainWindow()->menu().itemFor(MenuCommand::showPreferences)->trigger();
    PreferencesWindowController* window = nullptr;
    testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<PreferencesWindowController*>(widget); shown && shown->isVisible())
                window = shown;
        return window != nullptr;
    });
    if (window) {
        PreferencesWindowController::setAnimationDuration(0);
        window->show(pane);
        QApplication::processEvents();
    }
    return window;
}

// What an alert about a folder says: its words, and its path's line as laid out.
struct Said {
    QString title;
    QString words;
    QString path;
    int pathLines = 0;
};

Said readFolderAlert(QDialog& alert)
{
    Said said;
    if (auto* title = alert.findChild<QLabel*>(QStringLiteral("alertTitle")))
        said.title = title->text();
    if (auto* words = alert.findChild<QLabel*>(QStringLiteral("alertInformativeText")))
        said.words = words->text();
    if (auto* list = alert.findChild<QPlainTextEdit*>()) {
        said.path = list->toPlainText();
        const QTextBlock first = list->document()->firstBlock();
        said.pathLines = first.layout() ? first.layout()->lineCount() : 0;
    }
    return said;
}

// Reads the next alert and closes it, whether it shows as a sheet or runs a
// loop of its own (then the call that asked returns only after it).
struct AlertReader {
    std::optional<Said> said;
    QTimer timer;
    AlertReader()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QDialog* alert = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() &&
                                                                     dialog->findChild<QPushButton*>(
                                                                         QStringLiteral("alertButton0")))
                    alert = dialog;
            if (!alert)
                return;
            timer.stop();
            said = readFolderAlert(*alert);
            testing::pressAlertButton(*alert, QStringLiteral("OK"));
        });
        timer.start();
    }
    Said wait()
    {
        testing::processEventsUntil([&] { return said.has_value(); });
        return said.value_or(Said{});
    }
};

TEST(AppWindowTexts, AFolderThatCannotBeShownIsSaidOneWayWithItsPathWhole)
{
    AppLibraryWorld world;
    // Nothing on the desktop opens folders.
    testing::FolderHandler handler(3);
    std::vector<std::pair<std::string, Said>> alerts;

    // A linked folder's "Show in File Manager" in the sidebar.
    const fs::path linked = testing::scratchFolder("folder-words") / "A Folder With A Long Name For Its Fonts";
    testing::copyFont(testing::TemporaryLibrary::defaultFonts().front(), linked);
    world.coordinator->importDirectory(linked, DirectoryOptions(3));
    {
        AlertReader reader;
        testing::chooseInSidebar(world, Tag::fromDirectoryPath(linked.string()), QStringLiteral("onShowDirectory:"));
        alerts.emplace_back(linked.string(), reader.wait());
    }

    // The support tools' Show Data Folder.
    SupportServices support({});
    auto tools = makeSupportToolsWindow(support, [] {});
    tools->showWindow();
    {
        AlertReader reader;
        tools->showConfigButton()->click();
        alerts.emplace_back(paths::applicationSupport().string(), reader.wait());
    }
    tools->close();

    // Manage Layouts' Show Folder in the pairing studio.
    std::vector<std::string> ids;
    for (const ManagedFont& font : world.library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    member->studio->show(ids, ids.front(), DisplayConfig{});
    PairingWindow& pairing = *member->studio->windows().front();
    {
        std::unique_ptr<QMenu> menu(pairing.toolbar()->layoutMenu(nullptr));
        for (QAction* action : menu->actions())
            if (action->text().startsWith(QStringLiteral("Manage Layouts")))
                action->trigger();
    }
    TextLayoutsDialog* manager = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TextLayoutsDialog*>(widget); dialog && dialog->isVisible())
                manager = dialog;
        return manager != nullptr;
    }));
    {
        AlertReader reader;
        manager->showFolderButton()->click();
        alerts.emplace_back((paths::applicationSupport() / "layouts").string(), reader.wait());
    }
    manager->close();
    pairing.close();

    ASSERT_EQ(alerts.size(), 3u);
    for (const auto& [folder, said] : alerts) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(said.title, alerts.front().second.title);
        EXPECT_EQ(said.words, alerts.front().second.words);
        EXPECT_FALSE(said.title.isEmpty());
        // The path, whole, on one line of its own.
        EXPECT_TRUE(said.path.startsWith(QString::fromStdString(folder))) << said.path.toStdString();
        EXPECT_EQ(said.pathLines, 1);
        EXPECT_FALSE(said.words.contains(QLatin1Char('/'))) << said.words.toStdString();
    }
}

TEST(AppWindowTexts, TheActivationPaneIsLaidOutInTheFormOfTheOtherPanes)
{
    AppLibraryWorld world;
    PreferencesWindowController* settings = openSettingsPane(world, PreferenceTabManager::activationId);
    ASSERT_TRUE(settings);
    // Where a pane puts its captions' right edge and its controls' left edge.
    const auto columns = [&](const std::string& pane) {
        settings->show(pane);
        QApplication::processEvents();
        QWidget* controller = settings->currentController();
        std::set<int> captionEdges, controlEdges;
        std::size_t captions = 0;
        for (Settings::Row* row : controller->findChildren<Settings::Row*>()) {
            if (!row->isVisibleTo(settings))
                continue;
            controlEdges.insert(row->controlColumn()->mapTo(controller, QPoint(0, 0)).x());
            if (QLabel* caption = row->captionLabel()) {
                ++captions;
                captionEdges.insert(caption->mapTo(controller, QPoint(caption->width(), 0)).x());
            }
        }
        return std::tuple{captions, captionEdges, controlEdges};
    };
    const auto [libraryCaptions, libraryCaptionEdges, libraryControls] = columns(PreferenceTabManager::importId);
    const auto [captions, captionEdges, controls] = columns(PreferenceTabManager::activationId);
    ASSERT_GE(libraryCaptions, 1u);
    // Its three groups each under a caption of the caption column.
    EXPECT_EQ(captions, 3u);
    EXPECT_EQ(captionEdges, libraryCaptionEdges);
    EXPECT_EQ(controls, libraryControls);
    testing::saveShot(*settings, "settings-activation-form");
    settings->close();
}

TEST(AppWindowTexts, EverySettingsCheckBoxShowsItsWholeText)
{
    AppLibraryWorld world;
    PreferencesWindowController* settings = openSettingsPane(world, PreferenceTabManager::generalId);
    ASSERT_TRUE(settings);
    for (const char* pane : {PreferenceTabManager::generalId, PreferenceTabManager::importId,
                             PreferenceTabManager::activationId, PreferenceTabManager::backupId}) {
        SCOPED_TRACE(pane);
        settings->show(pane);
        QApplication::processEvents();
        std::size_t seen = 0;
        for (QAbstractButton* box : settings->currentController()->findChildren<QAbstractButton*>()) {
            if (!box->isVisibleTo(settings) || box->text().isEmpty())
                continue;
            ++seen;
            // A check box's text is drawn in its own width: what does not fit is cut.
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        }
        EXPECT_GE(seen, 1u);
    }
    settings->close();
}

TEST(AppWindowTexts, TheBackupsPathReadsWithChevronsPointingItsWay)
{
    AppLibraryWorld world;
    PreferencesWindowController* settings = openSettingsPane(world, PreferenceTabManager::backupId);
    ASSERT_TRUE(settings);
    auto* pane = dynamic_cast<BackupSettingsController*>(settings->currentController());
    ASSERT_TRUE(pane);
    auto* path = pane->findChild<PathControl*>();
    ASSERT_TRUE(path);
    ASSERT_GE(path->separators().size(), 2u);
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        settings->setLayoutDirection(direction);
        QApplication::processEvents();
        for (std::size_t i = 1; i < path->separators().size(); ++i) {
            auto* separator = qobject_cast<QLabel*>(path->separators()[i]);
            ASSERT_TRUE(separator) << i;
            EXPECT_EQ(separator->text(),
                      direction == Qt::LeftToRight ? QStringLiteral("\u203A") : QStringLiteral("\u2039"));
            EXPECT_TRUE(separator->pixmap().isNull());
            EXPECT_TRUE(isLegibleOn(separator->palette().color(QPalette::WindowText),
                                    separator->palette().color(QPalette::Window)));
        }
    }
    settings->setLayoutDirection(Qt::LeftToRight);
    testing::saveShot(*settings, "settings-backups-path");
    settings->close();
}

TEST(AppWindowTexts, EveryColumnOfTheFamilyEditorHasItsTitle)
{
    AppLibraryWorld world;
    world.factory->mainWindow()->performCommand(MenuCommand::manageFamilies);
    FamilyEditorView* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* shown = dynamic_cast<FamilyEditorView*>(widget); shown && shown->isVisible())
                editor = shown;
        return editor != nullptr;
    }));
    // Once the families are read, the table shows in place of the empty state.
    ASSERT_TRUE(testing::processEventsUntil([&] { return editor->table()->isVisible(); }));
    QHeaderView* header = editor->table()->horizontalHeader();
    ASSERT_TRUE(header->isVisible());
    for (int column = 0; column < FamilyTableModel::columnCount_; ++column) {
        SCOPED_TRACE(column);
        const QString title = editor->table()->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_FALSE(title.isEmpty());
        // Whole in its section.
        EXPECT_LE(header->fontMetrics().horizontalAdvance(title), header->sectionSize(column)) << title.toStdString();
    }
    testing::saveShot(*editor, "family-editor-titles");
    editor->close();
}

TEST(AppWindowTexts, ThePairingLayoutDropDownShowsItsNameWholeInAnyFont)
{
    AppLibraryWorld world;
    std::vector<std::string> ids;
    for (const ManagedFont& font : world.library.fonts())
        ids.push_back(font.id);
    auto member = std::static_pointer_cast<PairingStudioMember>(world.coordinator->pairingStudio());
    member->studio->show(ids, ids.front(), DisplayConfig{});
    PairingWindow& pairing = *member->studio->windows().front();
    PairingToolbar& toolbar = *pairing.toolbar();
    QAbstractButton* dropDown = toolbar.layoutButton();
    const QString name = dropDown->text();
    ASSERT_FALSE(name.isEmpty());
    // Every face of every family the machine offers, at the sizes a desktop
    // gives its interface: some make a name's width fall just short of a
    // whole pixel.
    std::vector<std::string> cut;
    const QFont original = dropDown->font();
    for (const QString& family : QFontDatabase::families()) {
        for (const qreal points : {10.0, 11.0, 12.0, 13.0})
        for (const auto hinting : {QFont::PreferDefaultHinting, QFont::PreferNoHinting}) {
            QFont font(family);
            font.setPointSizeF(points);
            font.setWeight(QFont::Medium);
            // Unhinted text (a high-resolution screen's) has advances of
            // fractions of a pixel.
            font.setHintingPreference(hinting);
            dropDown->setFont(font);
            for (const QString& text : {name, QStringLiteral("Manifesto"), QStringLiteral("Hierarchy")}) {
                dropDown->setText(text);
                dropDown->updateGeometry();
                dropDown->parentWidget()->layout()->activate();
                QApplication::processEvents();
                if (toolbar.shownLayoutName() != text)
                    cut.push_back(family.toStdString() + " " + std::to_string(points) +
                                  (hinting == QFont::PreferNoHinting ? " unhinted: " : ": ") +
                                  toolbar.shownLayoutName().toStdString());
            }
        }
    }
    dropDown->setFont(original);
    dropDown->setText(QStringLiteral("Manifesto"));
    EXPECT_TRUE(cut.empty()) << cut.size() << " cut, as " << ::testing::PrintToString(cut);

    // A sidebar as wide as the window leaves the bar's other half no room:
    // the window widens rather than cut the name, which stays inside it.
    toolbar.setSidebarWidth(pairing.width() - 40);
    testing::processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(toolbar.shownLayoutName(), QStringLiteral("Manifesto")) << pairing.width();
    EXPECT_LE(dropDown->mapTo(&pairing, QPoint(dropDown->width(), 0)).x(), pairing.width()) << pairing.width();
    testing::saveShot(pairing, "pairing-narrowest");
    pairing.close();
}

TEST(AppWindowTexts, ASidebarNameCutShortInARightToLeftLayoutKeepsItsStart)
{
    AppLibraryWorld world;
    // A manual import: the sidebar's "Manual Imports" row.
    testing::ScriptedDialogs answers;
    answers.press(QStringLiteral("Import"));
    world.coordinator->importFiles(
        {testing::copyFont(testing::TemporaryLibrary::defaultFonts().front(), testing::scratchFolder("rtl-title"))});
    ASSERT_TRUE(testing::processEventsUntil([&] { return world.row(Tag::manual()) >= 0; }));
    world.window().setLayoutDirection(Qt::RightToLeft);
    SidebarOutlineView& outline = world.outline();
    auto* delegate = dynamic_cast<SidebarDelegate*>(outline.itemDelegate());
    ASSERT_TRUE(delegate);
    const QModelIndex index = outline.indexForRow(world.row(Tag::manual()));
    TagCellView* cell = delegate->tagCell(index);
    ASSERT_TRUE(cell);
    // Narrow enough for the name to be cut.
    QRect frame = outline.cellRect(index);
    int width = frame.width();
    while (width > 40 && cell->titleRect(QRectF(0, 0, width, frame.height()), true).width() >=
                             QFontMetricsF(outline.font()).horizontalAdvance(QStringLiteral("Manual Imports")) * 0.8)
        --width;
    frame.setLeft(frame.right() - width);
    QImage drawn(frame.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        painter.setLayoutDirection(Qt::RightToLeft);
        cell->paint(painter, QRectF(0, 0, frame.width(), frame.height()), true);
    }
    const QRect title = cell->titleRect(QRectF(0, 0, frame.width(), frame.height()), true).toAlignedRect() &
                        drawn.rect();

    ASSERT_FALSE(title.isEmpty());
    // The first three inked columns of the title: the start of "M" (a foot
    // serif, then its stem) reaches up to the capitals' height; an ellipsis
    // put there is a dot on the baseline.
    const auto inked = [&](int x) {
        for (int y = title.top(); y <= title.bottom(); ++y)
            if (qGray(drawn.pixel(x, y)) < 160)
                return true;
        return false;
    };
    int first = title.left();
    while (first <= title.right() && !inked(first))
        ++first;
    int top = drawn.height();
    int bottom = -1;
    for (int x = first; x <= std::min(first + 2, title.right()); ++x)
        for (int y = title.top(); y <= title.bottom(); ++y)
            if (qGray(drawn.pixel(x, y)) < 160) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0) << "nothing drawn";
    const double capitals = QFontMetricsF(outline.font()).capHeight();
    EXPECT_GE(bottom - top + 1, capitals * 0.6) << "the name's first drawn mark is " << bottom - top + 1
                                                << " pixels high";
    testing::saveShot(outline, "sidebar-right-to-left-cut");
    world.window().setLayoutDirection(Qt::LeftToRight);
}

} // namespace
} // namespace glyphora
