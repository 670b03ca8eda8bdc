// The family editor window over a scripted repository: the edited fonts
// ticked and named, the name menu, confirmations before grouping into a
// partly ticked family and before acting on four or more groups, the
// suggestions' headers, the main preview marker, the context menus of each
// workflow, and the loading, empty and failure messages.

#include "../FamilyStoreFixture.h"
#include "families/qt/FamilyEditorView.h"
#include "qt/SaveShot.h"
#include "families/qt/FamilyTableDelegate.h"
#include "families/qt/FamilyTableModel.h"
#include "fileops/FontDelegate.h"
#include "storage/repos/FontRepo.h"
#include "ui/theme/Theme.h"
#include "ui/tables/qt/ActionTableHeaderView.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/alerts/qt/DestructiveAnswer.h"
#include "ui/controls/qt/Label.h"
#include "ui/controls/qt/SawtoothLineView.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "ui/controls/qt/PathControl.h"
#include "ui/alerts/qt/PopoverView.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QContextMenuEvent>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <tuple>

namespace glyphora {
namespace {

using ::testing::ElementsAre;
using Workflow = FamilyEditorState::Workflow;

FontGroup::Font viewFont(std::string id, std::string variant, std::optional<std::string> original = std::nullopt,
                         bool primary = false)
{
    FontGroup::Font font;
    font.id = std::move(id);
    font.variant = std::move(variant);
    font.originalFamily = std::move(original);
    font.manufacturer = "Type Foundry";
    font.source = Tag::fromDirectoryPath("/home/u/Fonts/");
    font.sourcePath = "/home/u/Fonts/";
    font.isPrimary = primary;
    return font;
}

FontGroup viewGroup(std::string name, std::vector<FontGroup::Font> fonts)
{
    FontGroup group;
    group.name = group.sortName = std::move(name);
    group.fonts = std::move(fonts);
    return group;
}

// Answers each workflow with its groups; writes are recorded and can fail.
struct ViewRepo : FamilyEditorRepo {
    ViewRepo() : FamilyEditorRepo([]() -> std::shared_ptr<Database> { throw std::logic_error("no store"); }) {}
    std::vector<FontGroup> manual, suggested, custom;
    bool failReads = false;
    std::vector<std::string> writes;

    std::vector<FontGroup> answer(const std::vector<FontGroup>& groups)
    {
        if (failReads)
            throw std::runtime_error("unreadable");
        return groups;
    }
    std::vector<FontGroup> families(const std::vector<std::string>&, bool) override { return answer(manual); }
    std::vector<FontGroup> customFamilies(const std::vector<std::string>&) override { return answer(custom); }
    std::vector<FontGroup> suggestions(const std::vector<std::string>&, std::optional<FontGroup::Action>) override
    {
        return answer(suggested);
    }
    void apply(const std::vector<FontGroup>& groups) override { writes.push_back("apply " + std::to_string(groups.size())); }
    void group(const std::vector<std::string>& ids, const std::string& name) override
    {
        writes.push_back("group " + std::to_string(ids.size()) + " " + name);
    }
    void revert(const std::vector<FontGroup>& groups) override { writes.push_back("revert " + std::to_string(groups.size())); }
    void revertFont(const std::string& id) override { writes.push_back("revert font " + id); }
    void setPrimary(const std::string& id) override
    {
        writes.push_back("primary " + id);
        for (auto& group : manual)
            for (auto& font : group.fonts)
                font.isPrimary = font.id == id || (font.isPrimary && std::none_of(group.fonts.begin(), group.fonts.end(),
                                                                                  [&](const auto& f) { return f.id == id; }));
    }
    void resetPrimary(const std::string& name) override { writes.push_back("reset " + name); }
    // The stored families are the manual workflow's groups.
    std::optional<std::vector<std::string>> familyFontIDs(const std::string& name) override
    {
        for (const auto& group : manual)
            if (group.name == name)
                return group.fontIDs();
        return std::nullopt;
    }
    std::optional<std::string> defaultPrimaryFontID(const std::string& name) override
    {
        for (const auto& group : manual)
            if (group.name == name && !group.fonts.empty())
                return group.fonts.front().id;
        return std::nullopt;
    }
};

// A window whose reads wait until the test lets them run.
struct EditorWindow {
    std::shared_ptr<ViewRepo> repo = std::make_shared<ViewRepo>();
    std::deque<std::function<void()>> reads;
    bool closed = false;
    FamilyEditorView view{{repo, [this](std::function<void()> work) { reads.push_back(std::move(work)); },
                           [](std::function<void()> work) { work(); }},
                          [this] { closed = true; }};

    EditorWindow()
    {
        repo->manual = {viewGroup("Alpha Mono", {viewFont("m-r", "Regular", {}, true), viewFont("m-b", "Bold")}),
                        viewGroup("Alpha Slab", {viewFont("s-r", "Regular", {}, true)}),
                        viewGroup("Beta", {viewFont("b-r", "Regular", {}, true)})};
    }
    void settle()
    {
        while (!reads.empty()) {
            auto read = std::move(reads.front());
            reads.pop_front();
            read();
        }
    }
    // The table's text of a row and column.
    QString text(int row, int column = FamilyTableModel::styleColumn) const
    {
        return view.table()->model()->index(row, column).data().toString();
    }
    Qt::CheckState check(int row) const
    {
        return static_cast<Qt::CheckState>(view.table()->model()->index(row, 0).data(Qt::CheckStateRole).toInt());
    }
    QStringList menuTitles(QMenu& menu) const
    {
        QStringList titles;
        for (QAction* action : menu.actions())
            if (!action->isSeparator())
                titles << action->text();
        return titles;
    }
};

// A rich text label's text as it reads.
QString plainText(const QLabel& label)
{
    QTextDocument shown;
    shown.setHtml(label.text());
    return shown.toPlainText();
}

// The bold runs of a label's text as it shows them.
QStringList boldRuns(const QLabel& label)
{
    if (label.textFormat() != Qt::RichText)
        return {};
    QTextDocument shown;
    shown.setHtml(label.text());
    QStringList runs;
    for (QTextBlock block = shown.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().fontWeight() >= QFont::Bold)
                runs << fragment.fragment().text();
    return runs;
}

TEST(FamilyEditorView, EditedFontsAreTickedAndNamed)
{
    EditorWindow w;
    w.view.show();
    w.view.edit({"m-b", "s-r"});
    ASSERT_TRUE(w.view.messageLabel()->isVisible());
    EXPECT_EQ(w.view.messageLabel()->text().toStdString(), "Pim is looking for families...");
    w.settle();
    EXPECT_FALSE(w.view.messageLabel()->isVisible());
    // Rows: Alpha Mono, Regular, Bold, Alpha Slab, Regular, Beta, Regular.
    EXPECT_EQ(w.text(0), "Alpha Mono");
    EXPECT_EQ(w.check(0), Qt::PartiallyChecked);
    EXPECT_EQ(w.check(1), Qt::Unchecked);
    EXPECT_EQ(w.check(2), Qt::Checked);
    EXPECT_EQ(w.check(4), Qt::Checked);
    // Beta, listed too, shares no beginning with the Alpha families.
    EXPECT_EQ(w.view.nameField()->text(), "");
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.view));
    EXPECT_EQ(QApplication::focusWidget(), w.view.nameField());
    EXPECT_EQ(w.view.countLabel()->text(), "3 families");
    EXPECT_EQ(plainText(*w.view.selectedLabel()), "Group 2 selected fonts into family:");
    EXPECT_EQ(boldRuns(*w.view.selectedLabel()), QStringList{"2 selected fonts"});
    EXPECT_EQ(w.view.size(), QSize(540, 540));
    testing::saveShot(w.view, "family-editor-all");

    auto names = w.view.makeNameMenu();
    EXPECT_EQ(w.menuTitles(*names), (QStringList{"Suggested Family Names", "Alpha", "Alpha Mono", "Alpha Slab"}));
    // The shared name, then a separator, then the families.
    ASSERT_EQ(names->actions().size(), 5);
    EXPECT_TRUE(names->actions().at(2)->isSeparator());
    // Choosing a name, from the table, puts it in the field and typing
    // goes on at its end; the field taking the focus lets go of the row.
    // The field reads in its own larger, heavier type.
    EXPECT_EQ(w.view.nameField()->font().pointSizeF(), 16);
    EXPECT_EQ(w.view.nameField()->font().weight(), QFont::DemiBold);
    w.view.table()->setFocus();
    w.view.table()->selectionModel()->select(w.view.table()->model()->index(1, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_TRUE(w.view.table()->selectionModel()->hasSelection());
    names->actions().at(3)->trigger();
    EXPECT_EQ(w.view.nameField()->text(), "Alpha Mono");
    EXPECT_EQ(QApplication::focusWidget(), w.view.nameField());
    EXPECT_EQ(w.view.nameField()->cursorPosition(), w.view.nameField()->text().size());
    EXPECT_FALSE(w.view.nameField()->hasSelectedText());
    EXPECT_FALSE(w.view.table()->selectionModel()->hasSelection());
    QTest::keyClicks(w.view.nameField(), " Pro");
    EXPECT_EQ(w.view.nameField()->text(), "Alpha Mono Pro");

    // Shift-click on the table ticks the range from the last click.
    const QRect first = w.view.table()->visualRect(w.view.table()->model()->index(5, 0));
    const QRect last = w.view.table()->visualRect(w.view.table()->model()->index(6, 0));
    QTest::mouseClick(w.view.table()->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_EQ(w.check(6), Qt::Checked);
    QTest::mouseClick(w.view.table()->viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
    EXPECT_EQ(w.check(6), Qt::Unchecked);
    QTest::mouseClick(w.view.table()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      w.view.table()->visualRect(w.view.table()->model()->index(1, 0)).center());
    for (int row : {1, 2, 4, 6})
        EXPECT_EQ(w.check(row), Qt::Checked) << row;
}

TEST(FamilyEditorView, GroupingIntoAPartlyTickedFamilyAsksFirst)
{
    EditorWindow w;
    w.view.show();
    w.view.edit({"m-b", "s-r"});
    w.settle();
    w.view.nameField()->setText("Alpha Mono");
    w.view.applyName();
    ConfirmViewController* confirm = w.view.confirmation();
    ASSERT_NE(confirm, nullptr);
    EXPECT_THAT(confirm->message.toStdString(), ::testing::StartsWith("Alpha Mono already exists."));
    ASSERT_NE(confirm->label(), nullptr);
    EXPECT_EQ(boldRuns(*confirm->label()), QStringList{"Alpha Mono"});
    testing::saveShot(*confirm->view(), "family-editor-merge-question");
    confirm->clickedCancel();
    EXPECT_TRUE(w.repo->writes.empty());

    w.view.applyName();
    ASSERT_NE(w.view.confirmation(), nullptr);
    w.view.confirmation()->clickedConfirm();
    EXPECT_THAT(w.repo->writes, ElementsAre("group 2 Alpha Mono"));

    // A new name groups at once; Ctrl+Return presses Apply.
    w.settle();
    w.view.state().click(6, false);
    w.view.nameField()->setText("Gamma");
    QTest::keyClick(w.view.nameField(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(w.view.confirmation(), nullptr);
    EXPECT_EQ(w.repo->writes.size(), 2u);
}

TEST(FamilyEditorView, TheMergeQuestionShowsAnyNameAsTextInBold)
{
    // Names come from font files: markup in them is shown, never applied.
    for (const std::string name : {"Sans <i>Pro</i>", "A & B", "Grotesk &amp; %@ <br>"}) {
        EditorWindow w;
        w.repo->manual = {viewGroup(name, {viewFont("n-r", "Regular", {}, true), viewFont("n-b", "Bold")})};
        w.view.show();
        w.view.edit({"n-b"});
        w.settle();
        w.view.nameField()->setText(QString::fromStdString(name));
        w.view.applyName();
        ConfirmViewController* confirm = w.view.confirmation();
        ASSERT_NE(confirm, nullptr) << name;
        ASSERT_NE(confirm->label(), nullptr);
        EXPECT_EQ(plainText(*confirm->label()), confirm->message) << name;
        EXPECT_TRUE(confirm->message.startsWith(QString::fromStdString(name) + " already exists.")) << name;
        EXPECT_EQ(boldRuns(*confirm->label()), QStringList{QString::fromStdString(name)}) << name;
        confirm->clickedCancel();
        EXPECT_TRUE(w.repo->writes.empty()) << name;
    }
}

TEST(FamilyEditorView, SuggestionsToggleTheirHeaderAndApplyAllAsksFromFour)
{
    EditorWindow w;
    for (const char* name : {"Foo", "Bar", "Baz"})
        w.repo->suggested.push_back(FontGroup::suggested(name, {viewFont(std::string(name) + "1", "Bold", name)}));
    w.view.show();
    w.view.edit({});
    w.settle();
    QTest::mouseClick(w.view.workflowButton(Workflow::suggested), Qt::LeftButton);
    EXPECT_EQ(w.view.messageLabel()->text().toStdString(), "Pim is looking for suggestions...");
    w.settle();
    EXPECT_EQ(w.view.countLabel()->text(), "3 suggestions");
    // Rows: Bar, Bar1, Baz, Baz1, Foo, Foo1.
    EXPECT_EQ(w.text(0, FamilyTableModel::sourceColumn), "Merge");
    QSignalSpy changed(w.view.table()->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy resets(w.view.table()->model(), &QAbstractItemModel::modelReset);
    w.view.clickRow(2, false);
    // Only the toggled suggestion's header is redrawn.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 2);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(w.text(2, FamilyTableModel::sourceColumn), "Merged");
    EXPECT_EQ(w.text(0, FamilyTableModel::sourceColumn), "Merge");
    testing::saveShot(w.view, "family-editor-suggested");
    // Three groups: no question.
    w.view.applyAll();
    EXPECT_EQ(w.view.confirmation(), nullptr);
    EXPECT_THAT(w.repo->writes, ElementsAre("apply 1", "apply 2"));
    // A reload forgets what was applied.
    w.view.state().reload();
    w.settle();
    EXPECT_EQ(w.text(2, FamilyTableModel::sourceColumn), "Merge");

    w.repo->suggested.push_back(FontGroup::suggested("Qux", {viewFont("q1", "Bold", "Qux Bold")}));
    w.view.state().reload();
    w.settle();
    w.view.applyAll();
    ASSERT_NE(w.view.confirmation(), nullptr);
    EXPECT_EQ(w.view.confirmation()->message, "Are you sure you want to apply 4 suggestions?");
    w.view.confirmation()->clickedCancel();
    EXPECT_EQ(w.repo->writes.size(), 2u);
}

TEST(FamilyEditorView, RevertAllAsksFromFourFamilies)
{
    for (int families : {3, 4}) {
        EditorWindow w;
        for (int i = 0; i < families; ++i)
            w.repo->custom.push_back(viewGroup("Mix " + std::to_string(i), {viewFont("x" + std::to_string(i), "Regular")}));
        w.view.show();
        w.view.edit({});
        w.settle();
        QTest::mouseClick(w.view.workflowButton(Workflow::custom), Qt::LeftButton);
        w.settle();
        QTest::mouseClick(w.view.revertAllButton(), Qt::LeftButton);
        if (families < 4) {
            EXPECT_EQ(w.view.confirmation(), nullptr);
            EXPECT_THAT(w.repo->writes, ElementsAre("revert 3"));
            continue;
        }
        ASSERT_NE(w.view.confirmation(), nullptr);
        EXPECT_EQ(w.view.confirmation()->message, "Are you sure you want to revert 4 families?");
        // Reverting throws the families away: Return keeps them, and Revert
        // is marked as the answer that destroys.
        EXPECT_TRUE(isMarkedDestructive(*w.view.confirmation()->confirmButton()));
        QTest::keyClick(w.view.confirmation()->confirmButton(), Qt::Key_Return);
        w.settle();
        EXPECT_EQ(w.view.confirmation(), nullptr);
        EXPECT_TRUE(w.repo->writes.empty());
        QTest::mouseClick(w.view.revertAllButton(), Qt::LeftButton);
        ASSERT_NE(w.view.confirmation(), nullptr);
        w.view.confirmation()->clickedCancel();
        EXPECT_TRUE(w.repo->writes.empty());
        QTest::mouseClick(w.view.revertAllButton(), Qt::LeftButton);
        ASSERT_NE(w.view.confirmation(), nullptr);
        w.view.confirmation()->clickedConfirm();
        EXPECT_THAT(w.repo->writes, ElementsAre("revert 4"));
    }
}

TEST(FamilyEditorView, ContextMenusFollowTheWorkflow)
{
    EditorWindow w;
    w.repo->custom = {viewGroup("Mix", {viewFont("x1", "Regular", "Sans", true)})};
    w.repo->custom.front().isCustom = true;
    w.repo->suggested = {FontGroup::suggested("Foo", {viewFont("f1", "Bold", "Foo Bold")})};
    w.view.show();
    w.view.edit({"m-b"});
    w.settle();
    // An item by its title, without the grey text after it.
    auto titled = [](QAction* action, const QString& title) {
        const auto item = menus::descriptorOf(action);
        return (item ? QString::fromStdString(item->title) : action->text()) == title;
    };
    auto enabled = [&](QMenu& menu, const QString& title) {
        for (QAction* action : menu.actions())
            if (titled(action, title))
                return action->isEnabled();
        ADD_FAILURE() << title.toStdString() << " not in the menu";
        return false;
    };
    auto find = [&](QMenu& menu, const QString& title) -> QAction* {
        for (QAction* action : menu.actions())
            if (titled(action, title))
                return action;
        return nullptr;
    };

    // A font of its own file's family: nothing to revert; the main preview
    // font cannot be made main preview again.
    auto member = w.view.makeContextMenu(1);
    EXPECT_EQ(w.menuTitles(*member),
              (QStringList{"Alpha Mono Regular", "Select", "Revert Family", "Set as Main Preview"}));
    EXPECT_FALSE(enabled(*member, "Revert Family"));
    EXPECT_FALSE(enabled(*member, "Set as Main Preview"));
    EXPECT_TRUE(find(*member, "Set as Main Preview")->isChecked());
    auto ticked = w.view.makeContextMenu(2);
    EXPECT_EQ(w.menuTitles(*ticked).at(1), "Deselect");
    EXPECT_TRUE(enabled(*ticked, "Set as Main Preview"));
    EXPECT_EQ(w.menuTitles(*w.view.makeContextMenu(1, true)), (QStringList{"Select", "Select All", "Deselect All"}));

    auto group = w.view.makeContextMenu(0);
    EXPECT_EQ(w.menuTitles(*group),
              (QStringList{"Alpha Mono", "Select Family", "Deselect Family", "Revert Family", "Main Preview"}));
    EXPECT_FALSE(enabled(*group, "Revert Family"));
    QMenu* primaries = find(*group, "Main Preview")->menu();
    ASSERT_NE(primaries, nullptr);
    EXPECT_EQ(w.menuTitles(*primaries), (QStringList{"Regular", "Bold", "Reset Main Preview"}));
    EXPECT_TRUE(primaries->actions().front()->isChecked());
    // Each face says what marks it: the main preview carries its image and hint.
    EXPECT_EQ(primaries->actions().at(0)->toolTip(), QString::fromUtf8("Alpha Mono Regular\n \u2022 Main Preview"));
    EXPECT_FALSE(primaries->actions().at(0)->icon().isNull());
    EXPECT_EQ(primaries->actions().at(1)->toolTip(), QStringLiteral("Alpha Mono Bold"));
    EXPECT_TRUE(primaries->actions().at(1)->icon().isNull());
    EXPECT_TRUE(primaries->toolTipsVisible());
    find(*group, "Select Family")->trigger();
    EXPECT_EQ(w.check(0), Qt::Checked);

    // Reset, then choose another main preview: the marker moves.
    find(*primaries, "Reset Main Preview")->trigger();
    find(*w.view.makeContextMenu(2), "Set as Main Preview")->trigger();
    w.settle();
    EXPECT_THAT(w.repo->writes, ElementsAre("reset Alpha Mono", "primary m-b"));
    EXPECT_FALSE(w.view.table()->model()->index(1, 0).data(FamilyTableModel::primaryRole).toBool());
    EXPECT_TRUE(w.view.table()->model()->index(2, 0).data(FamilyTableModel::primaryRole).toBool());
    EXPECT_TRUE(w.view.makeContextMenu(-1)->isEmpty());

    // Suggestions: neither Select nor Revert on a font; the header applies or reverts.
    w.view.state().setWorkflow(Workflow::suggested);
    w.settle();
    auto suggestion = w.view.makeContextMenu(1);
    EXPECT_TRUE(w.menuTitles(*suggestion).filter("Select").isEmpty());
    EXPECT_TRUE(w.menuTitles(*suggestion).filter("Revert").isEmpty());
    EXPECT_TRUE(w.view.makeContextMenu(1, true)->isEmpty());
    auto header = w.view.makeContextMenu(0);
    EXPECT_EQ(w.menuTitles(*header), (QStringList{"Foo", "Merge"}));
    find(*header, "Merge")->trigger();
    EXPECT_EQ(w.menuTitles(*w.view.makeContextMenu(0)), (QStringList{"Foo", "Revert Family"}));

    // Modified families: a revert for the font, naming its own family in
    // grey after the title, and for the family. Without a stored font to
    // name it, the font is called by its family and style.
    w.view.state().setWorkflow(Workflow::custom);
    w.settle();
    EXPECT_EQ(w.view.countLabel()->text(), "1 modified family");
    auto modified = w.view.makeContextMenu(1);
    EXPECT_EQ(w.menuTitles(*modified), (QStringList{"Mix Regular", "Revert Family  Sans", "Set as Main Preview"}));
    EXPECT_EQ(menus::descriptorOf(find(*modified, "Revert Family"))->secondary, "Sans");
    testing::saveShot(w.view, "family-editor-modified");
    find(*modified, "Revert Family")->trigger();
    EXPECT_EQ(w.repo->writes.back(), "revert font x1");
    w.settle();
    auto family = w.view.makeContextMenu(0);
    EXPECT_EQ(w.menuTitles(*family), (QStringList{"Mix", "Revert Family", "Main Preview"}));
    // A main preview moved in from another family: both hints.
    QMenu* mixPrimaries = find(*family, "Main Preview")->menu();
    ASSERT_NE(mixPrimaries, nullptr);
    EXPECT_EQ(mixPrimaries->actions().at(0)->toolTip(),
              QString::fromUtf8("Mix Regular\n \u2022 Main Preview\n \u2022 Original Family: Sans"));
    find(*family, "Revert Family")->trigger();
    EXPECT_EQ(w.repo->writes.back(), "revert 1");
}

TEST(FamilyEditorView, ASplitDrawsItsDividerAcrossTheRow)
{
    EditorWindow w;
    w.repo->suggested = {FontGroup::suggested("Foo", {viewFont("f1", "Bold", "Foo Bold")},
                                              {viewFont("f2", "Regular"), viewFont("f3", "Italic")})};
    w.view.show();
    w.view.edit({});
    w.settle();
    w.view.state().setWorkflow(Workflow::suggested);
    w.settle();
    // Rows: Foo, Bold, the divider, Regular and Italic dimmed.
    TableView* table = w.view.table();
    ASSERT_EQ(table->model()->rowCount(), 5);
    EXPECT_EQ(w.text(0, FamilyTableModel::sourceColumn), "Split");
    // The header and the divider run across the row; the fonts have their cells.
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(table->columnSpan(row, 0), row == 0 || row == 2 ? FamilyTableModel::columnCount_ : 1) << row;
    auto* delegate = dynamic_cast<FamilyTableDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QColor lineColor = toQColor(Theme::current().InterfacePressed);
    lineColor.setAlphaF(lineColor.alphaF() * 0.8);
    EXPECT_EQ(delegate->splitLine(QSize(100, 14))->color(), lineColor);
    testing::saveShot(w.view, "family-editor-split");

    // The line runs past the first column, to near the far edge.
    const QImage shown = testing::shownInWindow(*table->viewport());
    const QRect divider = table->visualRect(table->model()->index(2, 0));
    const QColor background = shown.pixelColor(2, divider.center().y());
    auto inked = [&](int fromX, int toX) {
        for (int x = fromX; x < toX; ++x)
            for (int y = divider.top(); y <= divider.bottom(); ++y)
                if (shown.pixelColor(x, y) != background)
                    return true;
        return false;
    };
    const int right = table->viewport()->width();
    EXPECT_TRUE(inked(20, 60));
    EXPECT_TRUE(inked(right - 80, right - 20));

    // Going back to all families brings the rows back without a divider.
    w.view.state().setWorkflow(Workflow::manual);
    w.settle();
    // Rows: Alpha Mono, Regular, Bold, Alpha Slab, Regular, Beta, Regular.
    for (int row = 0; row < table->model()->rowCount(); ++row)
        EXPECT_EQ(table->columnSpan(row, 0), row == 0 || row == 3 || row == 5 ? FamilyTableModel::columnCount_ : 1)
            << row;
}

TEST(FamilyEditorView, SourceCellsShowTheirIconAndTheFilesPath)
{
    EditorWindow w;
    for (auto& group : w.repo->manual)
        for (auto& font : group.fonts)
            font.path = "/home/u/Fonts/" + group.name + "/" + font.id + ".otf";
    w.view.show();
    w.view.edit({});
    w.settle();
    TableView* table = w.view.table();
    const QModelIndex source = table->model()->index(1, FamilyTableModel::sourceColumn);
    EXPECT_EQ(source.data().toString(), "Fonts");
    EXPECT_FALSE(source.data(Qt::DecorationRole).value<QIcon>().isNull());

    // A click on the source's name shows the path and ticks nothing.
    const QRect cell = table->visualRect(source);
    const QPoint onText(cell.left() + 20, cell.center().y());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, onText);
    ASSERT_NE(w.view.pathControl(), nullptr);
    QStringList titles;
    for (const auto& component : w.view.pathControl()->components())
        titles << QString::fromStdString(component.title);
    EXPECT_EQ(titles, (QStringList{"/", "home", "u", "Fonts", "Alpha Mono", "m-r.otf"}));
    EXPECT_EQ(w.check(1), Qt::Unchecked);
    testing::saveShot(*w.view.pathControl()->window(), "family-editor-path");
    w.view.pathControl()->window()->close();
    QCoreApplication::processEvents();

    // With Alt the path starts at the font's source folder.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::AltModifier, onText);
    ASSERT_NE(w.view.pathControl(), nullptr);
    EXPECT_EQ(w.view.pathControl()->components().front().title, "Fonts");
    w.view.pathControl()->window()->close();
    QCoreApplication::processEvents();

    // Past the name, the click is a click on the row.
    table->horizontalHeader()->resizeSection(FamilyTableModel::sourceColumn, 200);
    const QRect wide = table->visualRect(table->model()->index(1, FamilyTableModel::sourceColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(wide.right() - 4, wide.center().y()));
    EXPECT_EQ(w.view.pathControl(), nullptr);
    EXPECT_EQ(w.check(1), Qt::Checked);
}

TEST(FamilyEditorView, TheMainPreviewMarkerOffersToMoveIt)
{
    EditorWindow w;
    w.view.show();
    w.view.edit({});
    w.settle();
    TableView* table = w.view.table();
    // Row 1 is Alpha Mono's main preview, row 2 is not.
    EXPECT_TRUE(table->model()->index(1, FamilyTableModel::primaryColumn).data(FamilyTableModel::primaryRole).toBool());
    EXPECT_EQ(table->model()->index(2, FamilyTableModel::primaryColumn).data(Qt::ToolTipRole).toString(),
              "Change Main Preview");
    auto current = w.view.makePrimaryMenu(1);
    ASSERT_EQ(current->actions().size(), 1);
    EXPECT_FALSE(current->actions().front()->isEnabled());
    EXPECT_TRUE(current->actions().front()->isChecked());
    auto other = w.view.makePrimaryMenu(2);
    ASSERT_EQ(other->actions().size(), 1);
    EXPECT_EQ(other->actions().front()->text(), "Set as Main Preview");
    other->actions().front()->trigger();
    // The marker moves in place: no read of the families follows.
    EXPECT_TRUE(w.reads.empty());
    EXPECT_FALSE(w.view.messageLabel()->isVisible());
    EXPECT_THAT(w.repo->writes, ElementsAre("primary m-b"));
    EXPECT_TRUE(table->model()->index(2, FamilyTableModel::primaryColumn).data(FamilyTableModel::primaryRole).toBool());
    EXPECT_FALSE(table->model()->index(1, FamilyTableModel::primaryColumn).data(FamilyTableModel::primaryRole).toBool());
    // Resetting brings back the family's own first font, again without a read.
    w.view.state().resetPrimary(0);
    EXPECT_TRUE(w.reads.empty());
    EXPECT_TRUE(table->model()->index(1, FamilyTableModel::primaryColumn).data(FamilyTableModel::primaryRole).toBool());
    EXPECT_FALSE(table->model()->index(2, FamilyTableModel::primaryColumn).data(FamilyTableModel::primaryRole).toBool());
    EXPECT_TRUE(w.view.makePrimaryMenu(0)->isEmpty());
}

// Families, fonts and split dividers each have their height; each column
// has its title; a suggestion's header shows whether it merges or splits.
TEST(FamilyEditorView, TheTableHasItsRowHeightsColumnTitlesAndKindIconsOnSuggestions)
{
    EditorWindow w;
    w.repo->suggested = {FontGroup::suggested("Foo", {viewFont("f1", "Bold", "Foo Bold")}),
                         FontGroup::suggested("Bar", {viewFont("b1", "Bold", "Bar Bold")}, {viewFont("b2", "Regular")})};
    w.view.show();
    w.view.edit({});
    w.settle();
    TableView* table = w.view.table();
    EXPECT_FALSE(table->horizontalHeader()->isHidden());
    QStringList titles;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        titles << table->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList{"Style", "Maker", "Source", "Main"}));
    const auto height = [&](int row) { return table->visualRect(table->model()->index(row, 0)).height(); };
    // Manual rows: Alpha Mono, Regular, Bold, ...
    EXPECT_EQ(height(0), 54);
    EXPECT_EQ(height(1), 26);
    EXPECT_TRUE(table->model()->index(0, 0).data(Qt::DecorationRole).isNull());

    w.view.state().setWorkflow(Workflow::suggested);
    w.settle();
    // Rows by name: Bar (a split), Bold, divider, Regular; Foo (a merge), Bold.
    const std::vector<std::pair<int, int>> heights = {{0, 54}, {1, 26}, {2, 14}, {3, 26}, {4, 54}, {5, 26}};
    for (const auto& [row, expected] : heights)
        EXPECT_EQ(height(row), expected) << row;
    const auto icon = [&](int row) {
        return table->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    };
    const QImage split = icon(0), merge = icon(4);
    EXPECT_FALSE(split.isNull());
    EXPECT_FALSE(merge.isNull());
    EXPECT_NE(split, merge);
    testing::saveShot(w.view, "family-editor-kinds");
}

// Whether a pixel of the rectangle (viewport coordinates) is near the colour.
bool showsColour(const QImage& shot, const QRect& rect, const QColor& colour)
{
    const double ratio = shot.devicePixelRatio();
    for (int x = rect.left(); x <= rect.right(); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const QColor seen = shot.pixelColor(QPoint(x, y) * ratio);
            if (std::abs(seen.red() - colour.red()) < 24 && std::abs(seen.green() - colour.green()) < 24 &&
                std::abs(seen.blue() - colour.blue()) < 24)
                return true;
        }
    return false;
}

// A family's row is the table kit's action header across the table: its
// title, and for a suggestion the icon of its kind and its button after the
// title, filled once applied. The outline of its menu hugs the title line.
TEST(FamilyEditorView, FamiliesAreActionHeadersWhoseButtonFillsOnceApplied)
{
    EditorWindow w;
    w.repo->suggested = {FontGroup::suggested("Foo", {viewFont("f1", "Bold", "Foo Bold")})};
    w.view.show();
    w.view.edit({});
    w.settle();
    TableView* table = w.view.table();
    auto* delegate = dynamic_cast<FamilyTableDelegate*>(table->itemDelegate());
    ASSERT_NE(delegate, nullptr);

    // A family of the library: its name alone.
    const QRect alpha = table->visualRect(table->model()->index(0, 0));
    ActionTableHeaderView* header = delegate->groupHeader(table->model()->index(0, 0), alpha.size());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "Alpha Mono");
    EXPECT_FALSE(header->isActionShown());
    EXPECT_FALSE(header->isIconShown());
    EXPECT_EQ(delegate->groupHeader(table->model()->index(1, 0), alpha.size()), nullptr);
    const QRect title = header->titleLabel()->geometry();
    EXPECT_EQ(table->highlightRect(0),
              QRect(0, alpha.top() + title.top() - 8, table->viewport()->width(), title.height() + 17));
    EXPECT_EQ(table->highlightRect(1).height(), 26);

    // A suggestion: its kind and its button, whose menu outline hugs the title.
    w.view.state().setWorkflow(Workflow::suggested);
    w.settle();
    const QModelIndex foo = table->model()->index(0, 0);
    const QRect row = table->visualRect(foo);
    header = delegate->groupHeader(foo, row.size());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->titleLabel()->text(), "Foo");
    EXPECT_TRUE(header->isIconShown());
    ASSERT_TRUE(header->isActionShown());
    EXPECT_EQ(header->actionButton()->text(), "Merge");
    EXPECT_EQ(header->actionButton()->status(), ButtonStatus::normal);
    const QRect button = header->actionButton()->geometry().translated(row.topLeft());
    EXPECT_GT(button.left(), row.left() + header->titleLabel()->geometry().right());
    const QColor primary = toQColor(Theme::current().Primary);
    // Inside the border, left of the title: the row's background until applied.
    const QRect inside(button.left() + 2, button.center().y() - 1, 1, 3);
    QImage shot = testing::shownInWindow(*table->viewport());
    EXPECT_TRUE(showsColour(shot, button, primary));
    EXPECT_FALSE(showsColour(shot, inside, primary));
    EXPECT_FALSE(showsColour(shot, QRect(row.right() - 40, row.top(), 30, row.height()), primary));
    testing::saveShot(w.view, "family-editor-suggestion");

    w.view.clickRow(0, false);
    ASSERT_TRUE(w.view.state().isApplied(0));
    header = delegate->groupHeader(foo, row.size());
    EXPECT_EQ(header->actionButton()->text(), "Merged");
    EXPECT_EQ(header->actionButton()->status(), ButtonStatus::active);
    shot = testing::shownInWindow(*table->viewport());
    EXPECT_TRUE(showsColour(shot, inside, primary));
    testing::saveShot(w.view, "family-editor-suggestion-applied");

    QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(), table->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(table->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(w.menuTitles(*menu), (QStringList{"Foo", "Revert Family"}));
    ASSERT_EQ(table->contextRow(), 0);
    const QRect hug = table->highlightRect(0);
    EXPECT_LT(hug.height(), row.height());
    EXPECT_TRUE(showsColour(testing::shownInWindow(*table->viewport()), QRect(hug.center().x(), hug.top(), 1, 1),
                            toQColor(Theme::current().Highlight)));
    menu->close();
}

TEST(FamilyEditorView, FilteredSuggestionsKeepTheirBarWhenEmpty)
{
    EditorWindow w;
    w.repo->suggested = {FontGroup::suggested("Foo", {viewFont("f1", "Bold", "Foo Bold")})};
    w.view.show();
    w.view.edit({});
    w.settle();
    QTest::mouseClick(w.view.workflowButton(Workflow::suggested), Qt::LeftButton);
    w.settle();
    EXPECT_TRUE(w.view.actionBar()->isVisible());
    // The filter's segments are images, named for a screen reader and explained by their tips.
    for (const auto& [action, name, tip] : {std::tuple{FontGroup::Action::merge, "Merges", "Filter merges"},
                                            std::tuple{FontGroup::Action::split, "Splits", "Filter splits"}}) {
        QToolButton* segment = w.view.filterButton(action);
        EXPECT_EQ(segment->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_FALSE(segment->icon().isNull()) << name;
        EXPECT_EQ(segment->accessibleName(), QString::fromUtf8(name));
        EXPECT_EQ(segment->toolTip(), QString::fromUtf8(tip));
    }
    // Only splits, of which there are none: the message takes the table's
    // place and the filter stays at hand.
    w.repo->suggested.clear();
    QTest::mouseClick(w.view.filterButton(FontGroup::Action::split), Qt::LeftButton);
    EXPECT_EQ(w.view.state().suggestionFilter(), FontGroup::Action::split);
    w.settle();
    EXPECT_EQ(w.view.messageLabel()->text(), "No suggestions available");
    EXPECT_TRUE(w.view.messageDetailLabel()->isVisible());
    EXPECT_TRUE(w.view.actionBar()->isVisible());
    EXPECT_FALSE(w.view.applyAllButton()->isEnabled());
    testing::saveShot(w.view, "family-editor-suggested-filtered");
    // Merges instead: one filter at a time.
    QTest::mouseClick(w.view.filterButton(FontGroup::Action::merge), Qt::LeftButton);
    EXPECT_FALSE(w.view.filterButton(FontGroup::Action::split)->isChecked());
    EXPECT_EQ(w.view.state().suggestionFilter(), FontGroup::Action::merge);
    QTest::mouseClick(w.view.filterButton(FontGroup::Action::merge), Qt::LeftButton);
    EXPECT_EQ(w.view.state().suggestionFilter(), std::nullopt);
    w.settle();
    // Back to all families and to suggestions again: nothing to show covers the editor.
    w.view.state().setWorkflow(Workflow::manual);
    w.settle();
    w.view.state().setWorkflow(Workflow::suggested);
    w.settle();
    EXPECT_FALSE(w.view.actionBar()->isVisible());
}

TEST(FamilyEditorView, TheApplyButtonWaitsForANameAndTickedFonts)
{
    EditorWindow w;
    w.view.show();
    w.view.edit({"m-b"});
    EXPECT_FALSE(w.view.nameField()->isEnabled());
    EXPECT_FALSE(w.view.applyButton()->isEnabled());
    w.settle();
    EXPECT_TRUE(w.view.nameField()->isEnabled());
    // The families listed share no name: none is proposed, nothing to apply yet.
    EXPECT_EQ(w.view.nameField()->text(), "");
    EXPECT_FALSE(w.view.applyButton()->isEnabled());
    for (const char* blank : {"", " ", "\t  \t"}) {
        w.view.nameField()->setText(blank);
        EXPECT_FALSE(w.view.applyButton()->isEnabled()) << blank;
    }
    w.view.nameField()->setText("Gamma");
    EXPECT_TRUE(w.view.applyButton()->isEnabled());
    w.view.state().deselectAll();
    EXPECT_FALSE(w.view.applyButton()->isEnabled());
}

TEST(FamilyEditorView, EmptyAndFailureMessages)
{
    EditorWindow w;
    w.repo->manual.clear();
    w.view.show();
    w.view.edit({});
    w.settle();
    EXPECT_TRUE(w.view.messageLabel()->isVisible());
    EXPECT_FALSE(w.view.table()->isVisible());
    EXPECT_EQ(w.view.messageLabel()->text(), "No families available");
    EXPECT_EQ(w.view.messageDetailLabel()->text(), "Pim looked everywhere!");
    EXPECT_TRUE(w.view.messageDetailLabel()->isVisible());
    // Opened with nothing to show: the message stands for the whole editor.
    EXPECT_FALSE(w.view.actionBar()->isVisible());
    testing::saveShot(w.view, "family-editor-empty");
    w.view.state().setWorkflow(Workflow::custom);
    w.settle();
    EXPECT_EQ(w.view.messageLabel()->text(), "No modified families available");
    EXPECT_FALSE(w.view.revertAllButton()->isEnabled());

    w.repo->failReads = true;
    w.view.state().reload();
    w.settle();
    EXPECT_EQ(w.view.messageLabel()->text(), "Could not load families");
    EXPECT_FALSE(w.view.messageDetailLabel()->isVisible());
    EXPECT_FALSE(w.view.actionBar()->isVisible());
    testing::saveShot(w.view, "family-editor-failure");
    w.view.close();
    EXPECT_TRUE(w.closed);
}

// The window over a library store written by the test: the same walk as a
// user's, with real reads and writes.
TEST(FamilyEditorView, GroupingIntoAFamilyAndRevertingItOverAStore)
{
    testing::FamilyStore store;
    store.linkFolder("/x/Fonts/");
    store.addAll({{"am-r", "Alpha Mono", "/x/Fonts/am-r.otf", "", "Regular", 100, 400},
                  {"am-b", "Alpha Mono", "/x/Fonts/am-b.otf", "", "Bold", 200, 700},
                  {"as-r", "Alpha Slab", "/x/Fonts/as-r.otf", "", "Regular", 100, 400},
                  {"b-r", "Beta", "/x/Fonts/b-r.otf", "", "Regular", 100, 400}});
    // The store outlives the window; the window borrows its repository.
    std::shared_ptr<FamilyEditorRepo> repo(&store.repo, [](FamilyEditorRepo*) {});
    FamilyEditorView view({repo, [](std::function<void()> work) { work(); }, [](std::function<void()> work) { work(); }},
                          {});
    view.show();
    view.edit({"am-b", "as-r"});
    ASSERT_EQ(view.state().phase(), FamilyEditorState::Phase::loaded);
    EXPECT_EQ(view.nameField()->text(), "Alpha");
    EXPECT_TRUE(view.state().isChecked("am-b"));
    EXPECT_TRUE(view.state().isChecked("as-r"));
    EXPECT_FALSE(view.state().isChecked("am-r"));
    testing::saveShot(view, "family-editor-store");

    // Into "Alpha Mono", of which one font is ticked and one is not: asked first.
    view.nameField()->setText("Alpha Mono");
    view.applyName();
    ASSERT_NE(view.confirmation(), nullptr);
    view.confirmation()->clickedCancel();
    EXPECT_EQ(store.familyOf("as-r"), "Alpha Slab");
    view.applyName();
    ASSERT_NE(view.confirmation(), nullptr);
    view.confirmation()->clickedConfirm();
    EXPECT_EQ(store.familyOf("as-r"), "Alpha Mono");
    EXPECT_EQ(store.familyOf("am-b"), "Alpha Mono");

    // The edited family is listed as modified; Revert All brings every font back.
    QTest::mouseClick(view.workflowButton(Workflow::custom), Qt::LeftButton);
    ASSERT_EQ(view.state().phase(), FamilyEditorState::Phase::loaded);
    ASSERT_FALSE(view.state().rows().groups.empty());
    EXPECT_EQ(view.state().rows().groups.front().name, "Alpha Mono");
    view.revertAll();
    EXPECT_EQ(store.familyOf("as-r"), "Alpha Slab");
    EXPECT_EQ(store.familyOf("am-b"), "Alpha Mono");
    EXPECT_EQ(view.messageLabel()->text(), "No modified families available");
}

TEST(FamilyEditorView, ReturnAndDeleteActOnTheChosenRow)
{
    // Rows: 0 Alpha Mono, 1 m-r, 2 m-b (ticked), 3 Alpha Slab, 4 s-r, 5 Beta, 6 b-r.
    struct Case {
        int row;
        Qt::Key key;
        Qt::CheckState monoRegular, monoBold;
    };
    const Case cases[] = {
        {1, Qt::Key_Return, Qt::Checked, Qt::Checked},     {2, Qt::Key_Return, Qt::Unchecked, Qt::Unchecked},
        {2, Qt::Key_Delete, Qt::Unchecked, Qt::Unchecked},  {1, Qt::Key_Delete, Qt::Unchecked, Qt::Checked},
        {0, Qt::Key_Enter, Qt::Checked, Qt::Checked},       {0, Qt::Key_Backspace, Qt::Unchecked, Qt::Unchecked},
        {0, Qt::Key_Escape, Qt::Unchecked, Qt::Checked},
    };
    for (const Case& c : cases) {
        EditorWindow w;
        w.view.show();
        w.view.edit({"m-b"});
        w.settle();
        TableView* table = w.view.table();
        table->selectionModel()->setCurrentIndex(table->model()->index(c.row, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_EQ(w.view.selectedRow(), c.row);
        QTest::keyClick(table, c.key);
        EXPECT_EQ(w.check(1), c.monoRegular) << c.row << " " << c.key;
        EXPECT_EQ(w.check(2), c.monoBold) << c.row << " " << c.key;
    }
}

TEST(FamilyEditorView, ShiftReturnTicksTheRangeFromThePreviousClick)
{
    // Rows: 0 Alpha Mono, 1 m-r, 2 m-b, 3 Alpha Slab, 4 s-r, 5 Beta, 6 b-r.
    struct Case {
        const char* name;
        std::vector<std::string> ticked; // before anything is clicked
        int clicked, returnOn;
        std::vector<Qt::CheckState> after; // rows 1, 2, 4, 6
    };
    const auto on = Qt::Checked, off = Qt::Unchecked;
    const Case cases[] = {
        // The font under Return decides the direction for the whole range; headers are skipped.
        {"ticks downwards", {}, 1, 4, {on, on, on, off}},
        {"ticks upwards", {}, 6, 2, {off, on, on, on}},
        {"unticks the range", {"m-r", "m-b", "s-r", "b-r"}, 6, 2, {on, off, off, off}},
    };
    for (const Case& c : cases) {
        EditorWindow w;
        w.view.show();
        w.view.edit(c.ticked);
        w.settle();
        TableView* table = w.view.table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(c.clicked, FamilyTableModel::makerColumn)).center());
        // The keys move the chosen row; Shift+Return on it reaches back to the click.
        table->selectionModel()->setCurrentIndex(table->model()->index(c.returnOn, 0),
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(table, Qt::Key_Return, Qt::ShiftModifier);
        const std::vector<Qt::CheckState> after{w.check(1), w.check(2), w.check(4), w.check(6)};
        EXPECT_EQ(after, c.after) << c.name;
    }

    // Without Shift, Return toggles the chosen font alone.
    EditorWindow w;
    w.view.show();
    w.view.edit({});
    w.settle();
    TableView* table = w.view.table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualRect(table->model()->index(1, FamilyTableModel::makerColumn)).center());
    table->selectionModel()->setCurrentIndex(table->model()->index(4, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(w.check(1), Qt::Checked);
    EXPECT_EQ(w.check(2), Qt::Unchecked);
    EXPECT_EQ(w.check(4), Qt::Checked);
}

TEST(FamilyEditorView, ADoubleClickClosesThePathPopup)
{
    EditorWindow w;
    for (auto& group : w.repo->manual)
        for (auto& font : group.fonts)
            font.path = "/home/u/Fonts/" + font.id + ".otf";
    w.view.show();
    w.view.edit({});
    w.settle();
    TableView* table = w.view.table();
    auto onSourceName = [&](int row) {
        const QRect cell = table->visualRect(table->model()->index(row, FamilyTableModel::sourceColumn));
        return QPoint(cell.left() + 20, cell.center().y());
    };

    // Double-clicking the source's name: the first press shows the path, the
    // double click closes it and toggles the font once.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, onSourceName(1));
    ASSERT_NE(w.view.pathControl(), nullptr);
    QPointer<QWidget> popup = w.view.pathControl()->window();
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, onSourceName(1));
    EXPECT_EQ(w.view.pathControl(), nullptr);
    EXPECT_TRUE(!popup || !popup->isVisible());
    EXPECT_EQ(w.check(1), Qt::Checked);

    // With a path shown, a double click on another font closes it; that font
    // was toggled by its press alone.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, onSourceName(4));
    ASSERT_NE(w.view.pathControl(), nullptr);
    popup = w.view.pathControl()->window();
    const QPoint maker = table->visualRect(table->model()->index(2, FamilyTableModel::makerColumn)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, maker);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, maker);
    EXPECT_EQ(w.view.pathControl(), nullptr);
    EXPECT_TRUE(!popup || !popup->isVisible());
    EXPECT_EQ(w.check(2), Qt::Checked);
    EXPECT_EQ(w.check(4), Qt::Unchecked);
    EXPECT_EQ(w.check(1), Qt::Checked);
}

TEST(FamilyEditorView, PressingChoosesTheRowAndADoubleClickTogglesOnce)
{
    EditorWindow w;
    w.view.show();
    w.view.edit({"m-b"});
    w.settle();
    TableView* table = w.view.table();
    const QRect regular = table->visualRect(table->model()->index(1, FamilyTableModel::makerColumn));
    // A double click as the desktop delivers it: press and release, then the double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, regular.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, regular.center());
    EXPECT_EQ(w.check(1), Qt::Checked);
    EXPECT_EQ(w.view.selectedRow(), 1);
    // Return on the row the mouse chose toggles it back.
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(w.check(1), Qt::Unchecked);
}

TEST(FamilyEditorView, OnlyRowsTheKeysCanActOnAreChosen)
{
    EditorWindow w;
    w.repo->suggested = {FontGroup::suggested("Foo", {viewFont("f1", "Bold", "Foo Bold")})};
    w.view.show();
    w.view.edit({});
    w.settle();
    w.view.state().setWorkflow(Workflow::suggested);
    w.settle();
    TableView* table = w.view.table();
    auto choose = [&](int row) {
        table->selectionModel()->clear();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(row, FamilyTableModel::makerColumn)).center());
        return w.view.selectedRow();
    };
    // A suggestion's font cannot be chosen; its header can.
    EXPECT_EQ(choose(1), -1);
    // The click on the header applied the suggestion; Delete reverts it, and again does nothing.
    EXPECT_EQ(choose(0), 0);
    ASSERT_TRUE(w.view.state().isApplied(0));
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_FALSE(w.view.state().isApplied(0));
    QTest::keyClick(table, Qt::Key_Delete);
    EXPECT_THAT(w.repo->writes, ElementsAre("apply 1", "revert 1"));
}

TEST(FamilyEditorView, AStoredFontsMenuOffersItsInfoAndItsFile)
{
    testing::FamilyStore store;
    store.linkFolder("/x/Fonts/");
    store.addAll({{"am-r", "Alpha Mono", "/x/Fonts/am-r.otf", "", "Regular", 100, 400},
                  {"am-b", "Alpha Mono", "/x/Fonts/am-b.otf", "", "Bold", 200, 700}});
    // The Bold's name in the user's language, as its file gives it.
    auto bold = FontRepo(store.db).font("am-b");
    ASSERT_TRUE(bold);
    bold->localizedDisplayName = "Alpha Mono Gras";
    store.db->write([&] { store.db->update(*bold); });
    std::shared_ptr<FamilyEditorRepo> repo(&store.repo, [](FamilyEditorRepo*) {});
    auto delegate = std::make_shared<FontDelegate>(nullptr, nullptr, nullptr, store.db->configuration());
    std::vector<std::string> copied;
    delegate->copyText = [&](const std::string& text) { copied.push_back(text); };
    FamilyEditorView view({repo, [](std::function<void()> work) { work(); }, [](std::function<void()> work) { work(); }},
                          {});
    view.setFontDelegate(delegate);
    view.show();
    view.edit({"am-b"});
    ASSERT_EQ(view.state().phase(), FamilyEditorState::Phase::loaded);
    ASSERT_EQ(view.state().rows().rows.size(), 3u);

    auto titles = [](QMenu& menu) {
        QStringList shown;
        for (QAction* action : menu.actions())
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text().section('\t', 0, 0));
        return shown;
    };
    auto find = [](QMenu& menu, const QString& title) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text().section('\t', 0, 0) == title)
                return action;
        return nullptr;
    };
    // The Bold row: titled with the font's own name, its facts in a
    // submenu, the workflow's rows, then its file. (Copy Pathname is the
    // reveal row's Alt alternate.)
    auto menu = view.makeContextMenu(2);
    EXPECT_EQ(titles(*menu).front(), "Alpha Mono Gras");
    EXPECT_THAT(titles(*menu), ::testing::IsSupersetOf({QString("Info"), QString("Deselect"),
                                                       QString("Revert Family"), QString("Set as Main Preview"),
                                                       QString("Show in File Manager"), QString("Copy Pathname")}));
    const QStringList order = titles(*menu);
    EXPECT_LT(order.indexOf("Info"), order.indexOf("Deselect"));
    EXPECT_LT(order.indexOf("Set as Main Preview"), order.indexOf("Show in File Manager"));
    EXPECT_EQ(order.at(order.indexOf("Info") + 1), "-");
    EXPECT_EQ(order.at(order.indexOf("Show in File Manager") - 1), "-");

    QAction* info = find(*menu, "Info");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->menu(), nullptr);
    // The submenu's rows copy what they show; the family row names the stored family.
    QAction* family = nullptr;
    for (QAction* row : info->menu()->actions())
        if (row->text().startsWith("Family"))
            family = row;
    ASSERT_NE(family, nullptr);
    EXPECT_TRUE(family->text().contains("Alpha Mono"));
    family->trigger();
    QAction* copyPath = find(*menu, "Copy Pathname");
    ASSERT_NE(copyPath, nullptr);
    copyPath->trigger();
    EXPECT_THAT(copied, ElementsAre("Alpha Mono", "/x/Fonts/am-b.otf"));

    // The checkbox's own menu stays as it is.
    EXPECT_EQ(titles(*view.makeContextMenu(2, true)), (QStringList{"Deselect", "-", "Select All", "Deselect All"}));
}

} // namespace
} // namespace glyphora
