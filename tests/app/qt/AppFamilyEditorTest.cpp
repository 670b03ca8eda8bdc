// The family editor in the program: Manage Families in the menus and Edit
// Families of the font menus open one editor window over the library.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/FamilyEditor.h"
#include "families/qt/FamilyEditorView.h"
#include "families/qt/FamilyTableDelegate.h"
#include "families/qt/FamilyTableModel.h"
#include "ImportFixtures.h"
#include "storage/repos/FontRepo.h"
#include "ui/tables/qt/ActionTableHeaderView.h"
#include "ui/tables/qt/TableView.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "fileops/FontDelegate.h"
#include "qt/SaveShot.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "window/MenuCommand.h"
#include "window/OverviewCoordinator.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

using Workflow = FamilyEditorState::Workflow;

FamilyEditorView* shownFamilyEditor()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* editor = dynamic_cast<FamilyEditorView*>(widget); editor && editor->isVisible())
            return editor;
    return nullptr;
}

// Edit Families of the font menus for these fonts; the editor once it has
// read their families.
FamilyEditorView* editFamilies(AppLibraryWorld& w, const std::vector<std::string>& fontIDs)
{
    w.coordinator->overviewCoordinator()->overview->fontDelegate()->editFamilies(fontIDs);
    FamilyEditorView* editor = nullptr;
    const bool loaded = testing::processEventsUntil([&] {
        editor = shownFamilyEditor();
        return editor && editor->state().phase() == FamilyEditorState::Phase::loaded &&
               editor->state().checkedIDs().size() == fontIDs.size();
    });
    return loaded ? editor : nullptr;
}

std::string storedFontID(AppLibraryWorld& w, const std::string& postScriptName)
{
    for (const auto& font : w.library.fonts())
        if (font.name == postScriptName)
            return font.id;
    return {};
}

// The names of the families listed, in order.
std::vector<std::string> listedFamilies(FamilyEditorView& editor)
{
    std::vector<std::string> names;
    for (const auto& group : editor.state().rows().groups)
        names.push_back(group.name);
    return names;
}

// Groups the ticked fonts under a new family's name and waits for the reload.
void groupAs(FamilyEditorView& editor, const std::string& name)
{
    editor.nameField()->setText(QString::fromStdString(name));
    editor.applyName();
    ASSERT_EQ(editor.confirmation(), nullptr);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        const auto names = listedFamilies(editor);
        return editor.state().phase() == FamilyEditorState::Phase::loaded &&
               std::find(names.begin(), names.end(), name) != names.end();
    }));
}

int rowOfFont(FamilyEditorView& editor, const std::string& fontID)
{
    const FamilyRows& rows = editor.state().rows();
    for (std::size_t row = 0; row < rows.rows.size(); ++row)
        if (rows.rows[row].kind == FamilyRow::Kind::member && rows.fontOf(rows.rows[row]).id == fontID)
            return static_cast<int>(row);
    return -1;
}

// The editor's model shows the state's rows: as many, each of its kind,
// each font row with its font.
void expectModelShowsTheRows(FamilyEditorView& editor)
{
    const FamilyRows& rows = editor.state().rows();
    const QAbstractItemModel& model = *editor.table()->model();
    ASSERT_EQ(model.rowCount(), static_cast<int>(rows.rows.size()));
    for (int row = 0; row < model.rowCount(); ++row) {
        const FamilyRow& shown = rows.rows[static_cast<std::size_t>(row)];
        const QModelIndex style = model.index(row, FamilyTableModel::styleColumn);
        EXPECT_EQ(style.data(FamilyTableModel::kindRole).toInt(), static_cast<int>(shown.kind)) << row;
        if (shown.kind == FamilyRow::Kind::member)
            EXPECT_EQ(style.data(FamilyTableModel::fontIDRole).toString().toStdString(), rows.fontOf(shown).id) << row;
    }
}

TEST(AppFamilyEditor, ManageAndEditFamiliesOpenOneEditor)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    ASSERT_TRUE(shell.handlesCommand(MenuCommand::manageFamilies));
    ASSERT_TRUE(shell.validateCommand(MenuCommand::manageFamilies));
    shell.performCommand(MenuCommand::manageFamilies);
    FamilyEditorView* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        editor = shownFamilyEditor();
        return editor && editor->state().phase() == FamilyEditorState::Phase::loaded;
    }));
    const FamilyRows& rows = editor->state().rows();
    ASSERT_FALSE(rows.groups.empty());
    EXPECT_TRUE(editor->state().checkedIDs().empty());
    const std::string fontID = rows.groups.front().fonts.front().id;

    // Edit Families of the font menus: the same window, the font ticked.
    auto delegate = w.coordinator->overviewCoordinator()->overview->fontDelegate();
    ASSERT_TRUE(delegate && delegate->editFamilies);
    delegate->editFamilies({fontID});
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return editor->state().phase() == FamilyEditorState::Phase::loaded && !editor->state().checkedIDs().empty();
    }));
    EXPECT_EQ(shownFamilyEditor(), editor);
    EXPECT_EQ(editor->state().checkedIDs(), std::vector<std::string>{fontID});
    // One family listed: no name to propose.
    ASSERT_EQ(editor->state().rows().groups.size(), 1u);
    EXPECT_TRUE(editor->nameField()->text().isEmpty());
    testing::saveShot(*editor, "app-family-editor");

    // Closed, it is let go; the next opening builds a new window.
    editor->close();
    ASSERT_NE(w.factory->familyEditor(), nullptr);
    EXPECT_FALSE(w.factory->familyEditor()->hasWindow());
    shell.performCommand(MenuCommand::manageFamilies);
    ASSERT_TRUE(testing::processEventsUntil([&] { return shownFamilyEditor() != nullptr; }));
    shownFamilyEditor()->close();
}

// The keys choose a family row: its selection band hugs the family's title
// line, not the whole row.
TEST(AppFamilyEditor, AChosenFamilyRowsBandHugsItsTitle)
{
    AppLibraryWorld w;
    w.factory->mainWindow()->performCommand(MenuCommand::manageFamilies);
    FamilyEditorView* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        editor = shownFamilyEditor();
        return editor && editor->state().phase() == FamilyEditorState::Phase::loaded;
    }));
    ASSERT_EQ(editor->state().rows().rows.front().kind, FamilyRow::Kind::group);
    TableView* table = editor->table();
    table->setFocus(Qt::OtherFocusReason);
    // Down chooses a row, Up the one above it: the first family's.
    QTest::keyClick(table, Qt::Key_Down);
    ASSERT_TRUE(testing::processEventsUntil([&] { return editor->selectedRow() >= 0; }));
    if (editor->selectedRow() == 1)
        QTest::keyClick(table, Qt::Key_Up);
    ASSERT_TRUE(testing::processEventsUntil([&] { return editor->selectedRow() == 0; })) << editor->selectedRow();

    auto* delegate = dynamic_cast<FamilyTableDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QRect row(0, table->rowViewportPosition(0), table->viewport()->width(), table->rowHeight(0));
    const std::optional<QRect> title = delegate->groupTitleRect(row, table->model()->index(0, 0));
    ASSERT_TRUE(title);
    ASSERT_GT(title->top() - 8, row.top() + 2) << "room above the band in the row";
    const QImage shot = testing::shownInWindow(*table->viewport());
    const double ratio = shot.devicePixelRatio();
    const QRgb band = toQColor(Theme::current().Selection).rgb();
    // Clear of the title's text and of the header's button, at the row's far side.
    const int x = row.right() - 4;
    EXPECT_EQ(shot.pixelColor(QPoint(x, title->top() - 8 + 2) * ratio).rgb(), band);
    EXPECT_EQ(shot.pixelColor(QPoint(x, title->center().y()) * ratio).rgb(), band);
    EXPECT_NE(shot.pixelColor(QPoint(x, row.top() + 1) * ratio).rgb(), band);
    testing::saveShot(*editor, "app-family-editor-chosen-family");
    editor->close();
}

// Edit Families... while the editor is open on another workflow retargets it
// there; Ctrl+A ticks fonts only under "All", so nothing ticked elsewhere
// comes back when the user returns to it.
TEST(AppFamilyEditor, AnOpenEditorKeepsItsWorkflowAndSelectsAllOnlyUnderAll)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    shell.performCommand(MenuCommand::manageFamilies);
    FamilyEditorView* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        editor = shownFamilyEditor();
        return editor && editor->state().phase() == FamilyEditorState::Phase::loaded;
    }));
    const std::string fontID = editor->state().rows().groups.front().fonts.front().id;
    const auto pressSelectAll = [&] {
        QApplication::setActiveWindow(editor);
        ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::activeWindow() == editor; }));
        editor->table()->setFocus();
        QTest::keyClick(editor->table(), Qt::Key_A, Qt::ControlModifier);
        QApplication::processEvents();
    };
    const auto loadedIn = [&](Workflow workflow) {
        return testing::processEventsUntil([&] {
            return editor->state().workflow() == workflow &&
                   editor->state().phase() == FamilyEditorState::Phase::loaded;
        });
    };
    for (const Workflow workflow : {Workflow::suggested, Workflow::custom}) {
        SCOPED_TRACE(int(workflow));
        QToolButton* segment = editor->workflowButton(workflow);
        ASSERT_TRUE(segment);
        segment->click();
        ASSERT_TRUE(loadedIn(workflow));

        // Ctrl+A over the window does nothing here.
        pressSelectAll();
        EXPECT_TRUE(editor->state().checkedIDs().empty());

        // Edit Families... of the font menus: the same window, same workflow.
        auto delegate = w.coordinator->overviewCoordinator()->overview->fontDelegate();
        ASSERT_TRUE(delegate && delegate->editFamilies);
        delegate->editFamilies({fontID});
        ASSERT_TRUE(loadedIn(workflow));
        EXPECT_EQ(shownFamilyEditor(), editor);
        EXPECT_TRUE(editor->workflowButton(workflow)->isChecked());
        EXPECT_TRUE(editor->state().isChecked(fontID));

        // Back under "All": only the font asked for is ticked.
        editor->workflowButton(Workflow::manual)->click();
        ASSERT_TRUE(loadedIn(Workflow::manual));
        EXPECT_EQ(editor->state().checkedIDs(), std::vector<std::string>{fontID});
        editor->state().deselectAll();
    }
    // Under "All", Ctrl+A ticks every font listed.
    pressSelectAll();
    EXPECT_EQ(editor->state().checkedIDs().size(), editor->state().fontCount());
    editor->close();
}

// Over the real library: the editor opened for one font, the name of another
// stored family typed with spaces around it (a family none of whose fonts is
// ticked) asks before merging; the main preview moves without a reload.
TEST(AppFamilyEditor, MergingIntoAnotherStoredFamilyAsksAndTheMainPreviewMovesInPlace)
{
    AppLibraryWorld w;
    ShellMainWindow& shell = *w.factory->mainWindow();
    shell.performCommand(MenuCommand::manageFamilies);
    FamilyEditorView* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        editor = shownFamilyEditor();
        return editor && editor->state().phase() == FamilyEditorState::Phase::loaded;
    }));
    const FamilyRows all = editor->state().rows();
    ASSERT_GE(all.groups.size(), 2u);
    const FontGroup& first = all.groups.front();
    const FontGroup& other = all.groups.back();

    auto delegate = w.coordinator->overviewCoordinator()->overview->fontDelegate();
    delegate->editFamilies({first.fonts.front().id});
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return editor->state().phase() == FamilyEditorState::Phase::loaded && !editor->state().checkedIDs().empty();
    }));
    // Only the family the font is in now is listed: no other name to share.
    if (editor->state().rows().groups.size() == 1)
        EXPECT_EQ(editor->nameField()->text(), QString());

    editor->nameField()->setText(QString::fromStdString("  " + other.name + " "));
    editor->applyName();
    ConfirmViewController* confirm = editor->confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->message.startsWith(QString::fromStdString(other.name + " already exists.")))
        << confirm->message.toStdString();
    confirm->clickedCancel();

    // The main preview of the family moves without the editor loading again.
    editor->state().setPrimary(first.fonts.front().id);
    EXPECT_EQ(editor->state().phase(), FamilyEditorState::Phase::loaded);
    bool marked = false;
    for (const auto& group : editor->state().rows().groups)
        for (const auto& font : group.fonts)
            marked = marked || (font.id == first.fonts.front().id && font.isPrimary);
    EXPECT_TRUE(marked);
    editor->close();
}

// The editor opened for fonts lists their families and keeps listing them:
// after grouping, the families listed before are still there. The name it
// proposes is the beginning that every listed family's name shares, and
// nothing when one family is listed.
TEST(AppFamilyEditor, TheListedFamiliesStayAndTheProposedNameIsTheirsInCommon)
{
    AppLibraryWorld w;
    const std::string regular = storedFontID(w, "GlyphoraTestCafe-Regular");
    const std::string bold = storedFontID(w, "GlyphoraTestCafe-Bold");
    ASSERT_FALSE(regular.empty() || bold.empty());

    FamilyEditorView* editor = editFamilies(w, {bold});
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(listedFamilies(*editor), std::vector<std::string>{"Glyphora Test Café"});
    EXPECT_EQ(editor->nameField()->text(), QString());
    groupAs(*editor, "Glyphora Extra");

    // The regular face: its family, and the edited family that took its sibling.
    editor = editFamilies(w, {regular});
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(listedFamilies(*editor), (std::vector<std::string>{"Glyphora Extra", "Glyphora Test Café"}));
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("Glyphora"));
    testing::saveShot(*editor, "app-family-editor-two-listed");

    // Grouped elsewhere, the font leaves its family empty: the family that
    // was listed with it stays listed.
    groupAs(*editor, "Glyphora Other");
    EXPECT_EQ(listedFamilies(*editor), (std::vector<std::string>{"Glyphora Extra", "Glyphora Other"}));
    editor->close();
}

// A font in a family other than its file's: the style cell names the file's
// family in a grey note after the style, with no column of its own; the
// row's menu is titled with the font's name and offers to put it back into
// that family, named after the item's title, not as its shortcut.
TEST(AppFamilyEditor, AFontMovedElsewhereShowsItsOwnFamilyAsANote)
{
    AppLibraryWorld w;
    const std::string bold = storedFontID(w, "GlyphoraTestCafe-Bold");
    FamilyEditorView* editor = editFamilies(w, {bold});
    ASSERT_NE(editor, nullptr);
    groupAs(*editor, "Glyphora Extra");

    const int row = rowOfFont(*editor, bold);
    ASSERT_GE(row, 0);
    const FontGroup::Font& font = editor->state().rows().fontOf(editor->state().rows().rows[static_cast<std::size_t>(row)]);
    ASSERT_EQ(font.originalFamily, std::optional<std::string>("Glyphora Test Café"));
    const QAbstractItemModel* model = editor->table()->model();
    EXPECT_EQ(model->columnCount(), 4);
    for (int column = 0; column < model->columnCount(); ++column)
        EXPECT_NE(model->headerData(column, Qt::Horizontal).toString(), QStringLiteral("Original Family"));
    const QModelIndex style = model->index(row, FamilyTableModel::styleColumn);
    EXPECT_EQ(style.data().toString(), QString::fromStdString(font.variant));
    EXPECT_EQ(style.data(FamilyTableModel::supplementRole).toString(), QStringLiteral("Glyphora Test Café"));

    // The table keeps 32 points from the window's sides.
    const QRect viewport = editor->table()->viewport()->geometry();
    EXPECT_EQ(viewport.left(), 32);
    EXPECT_GE(editor->table()->width() - viewport.right() - 1, 32);
    testing::saveShot(*editor, "app-family-editor-moved-font");

    const std::optional<ManagedFont> stored = FontRepo().font(bold);
    ASSERT_TRUE(stored);
    auto menu = editor->makeContextMenu(row);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().front()->text().toStdString(),
              stored->localizedDisplayName.value_or(stored->displayName));
    QAction* revert = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("Revert Family")))
            revert = action;
    ASSERT_NE(revert, nullptr);
    EXPECT_FALSE(revert->text().contains(QLatin1Char('\t'))) << revert->text().toStdString();
    const auto item = menus::descriptorOf(revert);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, "Revert Family");
    EXPECT_EQ(item->secondary, "Glyphora Test Café");
    EXPECT_TRUE(revert->isEnabled());
    editor->close();
}

// A suggested change, once applied, shows a check mark on its button.
TEST(AppFamilyEditor, AnAppliedSuggestionShowsItsCheckMark)
{
    AppLibraryWorld w;
    // Copies of a font in two linked folders: its family mixes two sources,
    // and the editor proposes to split it.
    const std::size_t before = w.library.fonts().size();
    const auto root = testing::scratchFolder("family-suggestion");
    for (const char* name : {"Copies", "More"}) {
        testing::copyFont(testing::TemporaryLibrary::defaultFonts().front(), root / name);
        w.coordinator->importDirectory(root / name, DirectoryOptions(3));
    }
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.library.fonts().size() == before + 2; }));

    w.factory->mainWindow()->performCommand(MenuCommand::manageFamilies);
    FamilyEditorView* editor = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        editor = shownFamilyEditor();
        return editor && editor->state().phase() == FamilyEditorState::Phase::loaded;
    }));
    editor->workflowButton(Workflow::suggested)->click();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return editor->state().workflow() == Workflow::suggested &&
               editor->state().phase() == FamilyEditorState::Phase::loaded && !editor->state().rows().groups.empty();
    })) << int(editor->state().workflow()) << " " << int(editor->state().phase()) << " "
        << editor->state().rows().groups.size();
    const FamilyRows& rows = editor->state().rows();
    ASSERT_EQ(rows.rows.front().kind, FamilyRow::Kind::group);
    ASSERT_TRUE(rows.groupOf(rows.rows.front()).action);

    auto* delegate = dynamic_cast<FamilyTableDelegate*>(editor->table()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex header = editor->table()->model()->index(0, 0);
    const QSize size = editor->table()->visualRect(header).size();
    ColorButton* button = delegate->groupHeader(header, size)->actionButton();
    EXPECT_TRUE(button->shownImage().isNull());
    EXPECT_EQ(button->status(), ButtonStatus::normal);

    editor->clickRow(0, false);
    ASSERT_TRUE(editor->state().isApplied(0));
    button = delegate->groupHeader(header, size)->actionButton();
    EXPECT_EQ(button->status(), ButtonStatus::active);
    EXPECT_FALSE(button->shownImage().isNull());
    testing::saveShot(*editor, "app-family-editor-suggestion-applied");

    // Reverted, the mark goes again.
    editor->clickRow(0, false);
    ASSERT_FALSE(editor->state().isApplied(0));
    EXPECT_TRUE(delegate->groupHeader(header, size)->actionButton()->shownImage().isNull());
    editor->close();
}

// The editor's table model under the model tester, which aborts the test on
// the first broken promise, while the families change in the store: a tick
// and a moved main preview repaint rows in place, a grouping and a revert
// read the rows afresh, and another workflow shows other rows.
TEST(AppFamilyEditor, TheTableModelKeepsItsPromisesWhileFamiliesChange)
{
    AppLibraryWorld w;
    const std::string regular = storedFontID(w, "GlyphoraTestCafe-Regular");
    const std::string bold = storedFontID(w, "GlyphoraTestCafe-Bold");
    ASSERT_FALSE(regular.empty() || bold.empty());
    FamilyEditorView* editor = editFamilies(w, {bold});
    ASSERT_NE(editor, nullptr);
    QAbstractItemModel& model = *editor->table()->model();
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    expectModelShowsTheRows(*editor);

    // A tick: the same rows, the clicked one repainted with its new mark.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const int regularRow = rowOfFont(*editor, regular);
    ASSERT_GE(regularRow, 0);
    editor->clickRow(regularRow, false);
    EXPECT_EQ(reset.count(), 0);
    ASSERT_GT(changed.count(), 0);
    EXPECT_EQ(model.index(regularRow, FamilyTableModel::styleColumn).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    // Both grouped under a new family: the rows are read again (the same
    // shape of rows only tells the view of the rows that changed).
    groupAs(*editor, "Glyphora Extra");
    expectModelShowsTheRows(*editor);

    // The main preview moves in place, to a font that was not it.
    std::string primary;
    for (const FamilyRow& row : editor->state().rows().rows)
        if (row.kind == FamilyRow::Kind::member && !row.dimmed && !editor->state().rows().fontOf(row).isPrimary)
            primary = editor->state().rows().fontOf(row).id;
    ASSERT_FALSE(primary.empty());
    changed.clear();
    const int resets = static_cast<int>(reset.count());
    editor->state().setPrimary(primary);
    EXPECT_EQ(reset.count(), resets);
    ASSERT_GT(changed.count(), 0);
    const int primaryRow = rowOfFont(*editor, primary);
    ASSERT_GE(primaryRow, 0);
    EXPECT_TRUE(model.index(primaryRow, FamilyTableModel::styleColumn).data(FamilyTableModel::primaryRole).toBool());

    // One font back into its file's family.
    editor->state().revertFont(bold);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        const int row = rowOfFont(*editor, bold);
        return editor->state().phase() == FamilyEditorState::Phase::loaded && row >= 0 &&
               !editor->state().rows().fontOf(editor->state().rows().rows[static_cast<std::size_t>(row)]).originalFamily;
    }));
    expectModelShowsTheRows(*editor);

    // Other workflows, other rows.
    for (const Workflow workflow : {Workflow::custom, Workflow::suggested, Workflow::manual}) {
        editor->workflowButton(workflow)->click();
        ASSERT_TRUE(testing::processEventsUntil([&] {
            return editor->state().workflow() == workflow && editor->state().phase() == FamilyEditorState::Phase::loaded;
        })) << static_cast<int>(workflow);
        expectModelShowsTheRows(*editor);
    }
    editor->close();
}

} // namespace
} // namespace glyphora
