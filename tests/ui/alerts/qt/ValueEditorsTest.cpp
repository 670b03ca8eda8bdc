#include "ThemedShots.h"
#include "ui/inspector/qt/BoolEditor.h"
#include "ui/inspector/qt/OptionsEditor.h"
#include "ui/alerts/qt/ScopedUndoPopover.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace glyphora;

TEST(BoolEditor, ReportsTheUsersChangesButNotTheCallers)
{
    std::vector<bool> reported;
    BoolEditor editor(QStringLiteral("Kerning"), false, [&](bool on) { reported.push_back(on); });
    editor.resize(200, 28);
    QTest::mouseClick(editor.toggle(), Qt::LeftButton);
    EXPECT_TRUE(editor.value());
    editor.setValue(false);
    EXPECT_FALSE(editor.value());
    QTest::mouseClick(editor.toggle(), Qt::LeftButton);
    EXPECT_EQ(reported, (std::vector<bool>{true, true}));
}

TEST(OptionsEditor, SelectsOneSegmentAndReportsOnlyNewChoices)
{
    std::vector<int> chosen;
    OptionsEditor editor(QStringLiteral("Align"), {QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")},
                         0, [&](int index) { chosen.push_back(index); });
    ASSERT_EQ(editor.segmentCount(), 3);
    const auto checkedSegments = [&] {
        std::vector<int> checked;
        for (int index = 0; index < editor.segmentCount(); ++index)
            if (static_cast<QAbstractButton*>(editor.segment(index))->isChecked())
                checked.push_back(index);
        return checked;
    };
    EXPECT_EQ(checkedSegments(), std::vector<int>{0});

    QTest::mouseClick(editor.segment(2), Qt::LeftButton);
    QTest::mouseClick(editor.segment(2), Qt::LeftButton); // the same choice again
    editor.setSelection(1);                               // the caller's: silent
    QTest::mouseClick(editor.segment(0), Qt::LeftButton);
    EXPECT_EQ(chosen, (std::vector<int>{2, 0}));
    EXPECT_EQ(checkedSegments(), std::vector<int>{0});

    editor.setSelection(-1);
    EXPECT_TRUE(checkedSegments().empty());

    OptionsEditor empty(QStringLiteral("None"), {}, 0, {});
    EXPECT_EQ(empty.segmentCount(), 0);
}

namespace {

// An edit already made: undoing it takes one off its counter.
class CountedUndoEdit final : public QUndoCommand {
public:
    CountedUndoEdit(const QString& text, int& counter) : QUndoCommand(text), counter_(counter) {}
    void undo() override { --counter_; }
    void redo() override {}

private:
    int& counter_;
};

} // namespace

TEST(ScopedUndoPopover, UndoInsideThePopoverUndoesOnlyItsOwnEdits)
{
    QWidget window;
    QUndoStack windowStack;
    auto* windowUndo = windowStack.createUndoAction(&window);
    windowUndo->setShortcut(QKeySequence::Undo);
    window.addAction(windowUndo);
    int windowEdits = 1;
    int popoverEdits = 1;
    windowStack.push(new CountedUndoEdit(QStringLiteral("window edit"), windowEdits));
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ScopedUndoPopover popover(&window);
    auto* field = new QLineEdit(&popover);
    auto* layout = new QVBoxLayout(&popover);
    layout->addWidget(field);
    popover.undoStack()->push(new CountedUndoEdit(QStringLiteral("popover edit"), popoverEdits));
    popover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    popover.activateWindow();
    popover.setFocus();

    QTest::keyClick(&popover, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(popoverEdits, 0);
    EXPECT_EQ(windowEdits, 1);
    EXPECT_FALSE(popover.undoStack()->canUndo());
    EXPECT_TRUE(windowStack.canUndo());
}

TEST(ValueEditors, Shots)
{
    glyphora::testing::saveThemedShots(QStringLiteral("value-editors"), QSize(280, 90), [](QWidget* host) {
        auto* column = new QWidget(host);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new BoolEditor(QStringLiteral("Kerning"), true, {}, column));
        layout->addWidget(new OptionsEditor(QStringLiteral("Align"),
                                            {QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")},
                                            1, {}, column));
        return column;
    });
}
