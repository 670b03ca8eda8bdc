// The Info tab alone over a temporary library: its widths, the facts table's
// escaping and links, the notes editors (family members' notes stored under
// their own ids, store updates that keep unsaved edits) and detaching a tag
// only after the confirmation.

#include "detail/qt/DetailInfoController.h"
#include "detail/qt/DetailInfoView.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "detail/qt/InformationTable.h"
#include "detail/qt/NotesEditor.h"
#include "foundation/TextBounds.h"
#include "library/FontItem.h"
#include "preview/DisplayConfig.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "ui/base/qt/UiText.h"

#include "../../preview/TextLayoutTestFonts.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/timing/qt/ViewAnimations.h"
#include "qt/TemporaryLibrary.h"

#include "ScriptedAlerts.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QFrame>
#include <QTest>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include "ui/controls/qt/AutoHeightTextView.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

struct InfoTabWorld {
    glyphora::testing::TemporaryLibrary library{{"GlyphoraTest-Regular.ttf", "GlyphoraTestCFF-Regular.otf",
                                       "GlyphoraTestNames-Regular.ttf", "GlyphoraTestFacts-BoldItalic.ttf"}};
    std::vector<ManagedFont> fonts = library.fonts();
    glyphora::testing::ScriptedAlerts alerts{glyphora::testing::ScriptedAlerts::Answering::holding};
    std::vector<Tag> tags;
    std::vector<Tag> detached;
    std::vector<std::pair<std::string, std::string>> stored;

    std::unique_ptr<DetailInfoController> makeTab(const ManagedFont& font)
    {
        const auto file = library.fontFolder() / "GlyphoraTest-Regular.ttf";
        return std::make_unique<DetailInfoController>(
            glyphora::testing::textLayoutFontItem(file, font.id), font, [this] { return tags; },
            [this](const Tag& tag) { detached.push_back(tag); }, alerts);
    }
    DetailInfoView::StoreNotes storeNotes()
    {
        return [this](const std::string& notes, const std::string& id) { stored.emplace_back(notes, id); };
    }
};

} // namespace

TEST(DetailInfoTabTest, WidthsFollowTheTab)
{
    InfoTabWorld world;
    ASSERT_GE(world.fonts.size(), 4u);
    world.tags = {Tag::custom("Display"), Tag::active()};
    auto controller = world.makeTab(world.fonts[0]);
    controller->setupNotes(world.storeNotes(), {});
    DetailInfoView* tab = controller->view();
    tab->resize(1000, 900);
    tab->show();
    controller->show(DisplayConfig());
    controller->reload();
    QApplication::processEvents();
    EXPECT_EQ(tab->table()->width(), 600);
    EXPECT_EQ(tab->table()->x(), 200);
    EXPECT_EQ(tab->notesStack()->width(), 632);
    EXPECT_EQ(tab->notesStack()->x(), 184);
    EXPECT_GT(tab->notesStack()->y(), tab->table()->geometry().bottom() + 31);
    // 15 facts and the two date rows of a stored font.
    EXPECT_EQ(tab->table()->rows().size(), 17u);
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return !isFading(tab); }));
    glyphora::testing::saveShot(*tab, "detail-info-tab");

    tab->resize(600, 900);
    QApplication::processEvents();
    EXPECT_EQ(tab->notesStack()->width(), 536);
    EXPECT_EQ(tab->table()->width(), 504);
}

TEST(DetailInfoTabTest, TableEscapesValuesAndOpensOnlyWebAndMail)
{
    InformationTable table({{"Designer", "<b>Ann</b> www.ann.example"}, {"Location", "/fonts/www.x.example/A.ttf"}});
    EXPECT_EQ(table.valueLabel(0)->textFormat(), Qt::RichText);
    EXPECT_TRUE(table.valueLabel(0)->text().contains("&lt;b&gt;Ann&lt;/b&gt;"));
    EXPECT_TRUE(table.valueLabel(0)->text().contains("<a href=\"www.ann.example\">"));
    EXPECT_FALSE(table.valueLabel(1)->text().contains("<a "));
    EXPECT_EQ(table.keyLabel(0)->textFormat(), Qt::PlainText);

    std::vector<QUrl> opened;
    table.openLink = [&](const QUrl& url) { opened.push_back(url); };
    table.activateLink("www.ann.example");
    table.activateLink("file:///etc/passwd");
    table.activateLink("ann@type.example");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].toString(), "https://www.ann.example");
    EXPECT_EQ(opened[1].toString(), "mailto:ann@type.example");
}

TEST(DetailInfoTabTest, FamilyNotesAreStoredUnderTheirOwnIds)
{
    InfoTabWorld world;
    auto family = world.fonts;
    ManagedFont& self = family[0];
    family[1].notes = "Second member";
    family[2].notes = "First member";
    family[3].notes.clear();
    // Ordered by stored name.
    family[1].name = "Zeta-Regular";
    family[2].name = "Alpha-Regular";
    auto controller = world.makeTab(self);
    controller->setupNotes(world.storeNotes(), family);
    DetailInfoView* tab = controller->view();
    ASSERT_EQ(tab->notesEditors().size(), 3u);
    EXPECT_EQ(tab->notesEditors()[0]->header()->text(), uiText("font.notes", "Notes", ""));
    EXPECT_EQ(tab->notesEditors()[1]->header()->text().toStdString(),
              "\u2937 " + family[2].localizedDisplayName.value_or(family[2].displayName));
    EXPECT_EQ(tab->notesEditors()[1]->text(), "First member");
    EXPECT_EQ(tab->notesEditors()[2]->text(), "Second member");
    EXPECT_EQ(tab->notesEditors()[1]->header()->textFormat(), Qt::PlainText);

    tab->resize(1000, 900);
    tab->show();
    controller->show(DisplayConfig());
    tab->notesEditors()[2]->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(tab->notesEditors()[2]->editor(), " more");
    controller->hide();
    ASSERT_EQ(world.stored.size(), 1u);
    EXPECT_EQ(world.stored[0].first, "Second member more");
    EXPECT_EQ(world.stored[0].second, family[1].id);
    controller->hide();
    EXPECT_EQ(world.stored.size(), 1u) << "committed text is not stored again";
}

TEST(DetailInfoTabTest, NotesEditorKeepsUnsavedEditsAndItsOwnUndo)
{
    std::vector<QString> stored;
    NotesEditorController editor("", "Notes", [&](const QString& notes) { stored.push_back(notes); });
    editor.resize(400, 200);
    editor.show();
    EXPECT_TRUE(editor.isPlaceholderShown());
    EXPECT_EQ(editor.editor()->placeholderText(), uiText("info.notes.add", "Add notes...", ""));
    QTest::keyClicks(editor.editor(), "x");
    EXPECT_FALSE(editor.isPlaceholderShown());
    QTest::keyClick(editor.editor(), Qt::Key_Backspace);
    EXPECT_TRUE(editor.isPlaceholderShown());

    QTest::keyClicks(editor.editor(), "mine");
    editor.setNotes("from the store");
    EXPECT_EQ(editor.text(), "mine");
    EXPECT_EQ(editor.committedNotes(), "from the store");
    editor.storeNotes();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0], "mine");

    // A store update without unsaved edits replaces the text; undo belongs
    // to the editor's own document.
    editor.setNotes("newer");
    EXPECT_EQ(editor.text(), "newer");
    editor.editor()->undo();
    EXPECT_EQ(editor.text(), "mine");
    editor.storeNotes();
    EXPECT_EQ(stored.size(), 2u);
    editor.storeNotes();
    EXPECT_EQ(stored.size(), 2u);
}

// Typing and pasting stop at the most notes the library keeps, where the
// user sees it, never inside a code point; one undo takes the paste back
// whole. Notes that reach the editor (cut by the store, or holding text the
// editor shows otherwise, a no-break space) are stored only once edited.
TEST(DetailInfoTabTest, NotesEditorStopsAtTheBoundAndStoresOnlyEdits)
{
    const int bound = static_cast<int>(textbounds::notes);
    const QString face = QString::fromUcs4(U"\U0001F600");
    std::vector<QString> stored;
    const QString shown = QString(bound - 2, QChar('n')) + QChar(0x00A0);
    NotesEditorController editor(shown, "Notes", [&](const QString& notes) { stored.push_back(notes); });
    editor.storeNotes();
    EXPECT_TRUE(stored.empty()) << "showing the notes stored them";

    QTextCursor cursor(editor.editor()->document());
    cursor.movePosition(QTextCursor::End);
    editor.editor()->setTextCursor(cursor);
    QApplication::clipboard()->setText(face + face + "tail");
    editor.editor()->paste();
    EXPECT_EQ(editor.text().toUcs4().size(), static_cast<qsizetype>(bound));
    EXPECT_TRUE(editor.text().endsWith(QString(" ") + face)) << "the pasted text is cut, from its end";
    editor.editor()->undo();
    EXPECT_EQ(editor.text().size(), bound - 1) << "one undo takes the paste back";

    QTest::keyClicks(editor.editor(), "oxy");
    EXPECT_TRUE(editor.text().endsWith(" o")) << "typing at the bound adds nothing";
    QTest::keyClick(editor.editor(), Qt::Key_Backspace);
    QTest::keyClicks(editor.editor(), "k");
    EXPECT_TRUE(editor.text().endsWith(" k")) << "room made is room to type";
    editor.storeNotes();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].size(), bound);
}

// The editor is as tall as its text: it grows with each line and shrinks
// back, so the Info tab's stack of notes never scrolls inside a note.
TEST(DetailInfoTabTest, NotesEditorGrowsWithItsText)
{
    NotesEditorController editor("one line", "Notes", [](const QString&) {});
    ASSERT_TRUE(qobject_cast<AutoHeightTextView*>(editor.editor()));
    editor.resize(300, editor.sizeHint().height());
    editor.show();
    const auto settledHeight = [&] {
        QApplication::processEvents();
        editor.resize(300, editor.sizeHint().height());
        QApplication::processEvents();
        return editor.editor()->height();
    };
    const int oneLine = settledHeight();
    const int lineSpacing = editor.editor()->fontMetrics().lineSpacing();
    EXPECT_GE(oneLine, lineSpacing);
    EXPECT_LT(oneLine, 3 * lineSpacing);

    editor.editor()->setPlainText("one\ntwo\nthree\nfour\nfive");
    const int fiveLines = settledHeight();
    EXPECT_GE(fiveLines - oneLine, 3 * lineSpacing);
    EXPECT_GE(editor.editor()->height(), int(static_cast<AutoHeightTextView*>(editor.editor())->contentHeight()))
        << "no line is cut off";

    editor.editor()->setPlainText("");
    EXPECT_EQ(settledHeight(), oneLine) << "an empty note keeps one line for its placeholder";
}

// The viewport point over the middle of the first occurrence of `part`.
QPoint notesPointOver(NotesEditorController& editor, const QString& part)
{
    const int at = editor.text().indexOf(part);
    QTextCursor cursor(editor.editor()->document());
    cursor.setPosition(at + int(part.size()) / 2);
    return editor.editor()->cursorRect(cursor).center() + QPoint(1, 0);
}

TEST(DetailInfoTabTest, NotesEditorShowsAddressesAsLinksAndOpensOnlyWebAndMail)
{
    const QString notes = "Site https://example.org/specimen, write to type@example.org\n"
                          "plain words, ftp://files.example.org/x and www.example.net";
    NotesEditorController editor(notes, "Notes", {});
    std::vector<QString> opened;
    editor.openLink = [&](const QUrl& url) { opened.push_back(url.toString()); };
    editor.resize(700, 200);
    editor.show();
    QApplication::processEvents();
    EXPECT_FALSE(editor.editor()->document()->isUndoAvailable()) << "marking links is no edit";

    // The first line's marks: exactly the two addresses, underlined.
    const QTextBlock first = editor.editor()->document()->firstBlock();
    std::vector<QString> underlined;
    for (const QTextLayout::FormatRange& range : first.layout()->formats())
        if (range.format.fontUnderline())
            underlined.push_back(first.text().mid(range.start, range.length));
    EXPECT_EQ(underlined, (std::vector<QString>{"https://example.org/specimen", "type@example.org"}));

    struct Case {
        const char* over;
        std::optional<QString> opens;
    };
    const Case cases[] = {
        {"example.org/spec", "https://example.org/specimen"},
        {"type@example", "mailto:type@example.org"},
        {"www.example.net", "https://www.example.net"},
        {"plain words", std::nullopt},
        {"files.example", std::nullopt}, // only http, https and mailto open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        opened.clear();
        QTest::mouseClick(editor.editor()->viewport(), Qt::LeftButton, {}, notesPointOver(editor, c.over));
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], *c.opens);
        } else {
            EXPECT_TRUE(opened.empty());
        }
    }
    glyphora::testing::saveShot(editor, "detail-info-notes-links");

    // A typed address becomes a link at once; undo takes back the typing only.
    editor.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor.editor(), " http://typed.example.com");
    opened.clear();
    QTest::mouseClick(editor.editor()->viewport(), Qt::LeftButton, {}, notesPointOver(editor, "typed.example"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://typed.example.com");
    while (editor.editor()->document()->isUndoAvailable())
        editor.editor()->undo();
    EXPECT_EQ(editor.text(), notes);
}

TEST(DetailInfoTabTest, DetachingAsksFirst)
{
    InfoTabWorld world;
    world.tags = {Tag::custom("Display"), Tag::active(), Tag::inverse(Tag::tempActive()), Tag::system()};
    auto controller = world.makeTab(world.fonts[0]);
    controller->setupNotes(world.storeNotes(), {});
    DetailInfoView* tab = controller->view();
    tab->resize(1000, 900);
    tab->show();
    controller->show(DisplayConfig());
    controller->reload();
    QApplication::processEvents();
    ASSERT_EQ(tab->tagViews().size(), 4u);
    EXPECT_EQ(tab->userTagList()->findChildren<TokenSuggestionView*>().size(), 1);
    EXPECT_EQ(tab->systemTagList()->findChildren<TokenSuggestionView*>().size(), 3);
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return !isFading(tab); }));
    glyphora::testing::saveShot(*tab, "detail-info-tab-tags");

    // A system token does nothing when clicked.
    auto* activeToken = tab->systemTagList()->findChildren<TokenSuggestionView*>().front();
    QTest::mouseClick(activeToken, Qt::LeftButton);
    EXPECT_TRUE(world.alerts.shown().empty());

    auto* custom = tab->userTagList()->findChildren<TokenSuggestionView*>().front();
    const auto ask = [&] {
        QTest::mouseClick(custom, Qt::LeftButton);
        ConfirmViewController* question = tab->detachConfirmation();
        EXPECT_TRUE(question && PopoverController::shown() && PopoverController::shown()->popover());
        return question;
    };
    // A popover by the token, not a dialog: one Detach button, no message.
    ConfirmViewController* question = ask();
    ASSERT_TRUE(question);
    EXPECT_TRUE(world.alerts.shown().empty());
    EXPECT_TRUE(custom->token()->isTargeted);
    ASSERT_TRUE(question->confirmButton());
    EXPECT_EQ(question->confirmButton()->text(), QStringLiteral("Detach"));
    EXPECT_FALSE(question->cancelButton());
    EXPECT_FALSE(question->label());
    QFrame* popover = PopoverController::shown()->popover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    const QRect token(custom->mapToGlobal(QPoint(0, 0)), custom->size());
    EXPECT_LE(std::abs(popover->geometry().top() - token.bottom()), 16)
        << "the popover hangs from the token";
    EXPECT_LT(std::abs(popover->geometry().center().x() - token.center().x()), popover->width());
    EXPECT_TRUE(world.detached.empty()) << "nothing detached before the answer";

    // Escape leaves the tag attached, and the token as it was.
    QTest::keyClick(popover, Qt::Key_Escape);
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return !PopoverController::shown(); }));
    EXPECT_TRUE(world.detached.empty());
    EXPECT_FALSE(custom->token()->isTargeted);

    question = ask();
    ASSERT_TRUE(question);
    question->clickedConfirm();
    ASSERT_EQ(world.detached.size(), 1u);
    EXPECT_FALSE(custom->token()->isTargeted);
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return !PopoverController::shown(); }));
    EXPECT_EQ(world.detached[0], Tag::custom("Display"));
}
