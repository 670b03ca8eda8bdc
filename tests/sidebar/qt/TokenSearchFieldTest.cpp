// The token search field: plain paste, tokens and their selection, the clear
// button, the border while tags are dragged over it, drops only from this
// process; and the suggestions panel placed under it in its window.

#include "../../ui/support/ControlTestSupport.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/SuggestionsWindowController.h"
#include "sidebar/qt/TagMimeData.h"
#include "sidebar/qt/TokenSearchField.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTest>

using namespace glyphora;
using namespace glyphora::controltest;

namespace {

using Part = TokenSearchField::Part;

struct FieldHost {
    QWidget window;
    TokenSearchField* field = new TokenSearchField(&window);

    FieldHost()
    {
        window.resize(400, 200);
        field->setGeometry(40, 20, 300, 22);
        window.show();
        field->setFocus();
        QApplication::processEvents();
    }
};

QMimeData* tagPayload(const std::vector<std::string>& names)
{
    auto* data = new QMimeData;
    setTagNames(*data, names);
    return data;
}

} // namespace

TEST(TokenSearchField, PasteBringsPlainTextOnOneLine)
{
    struct Case {
        const char* name;
        std::function<QMimeData*()> make;
        QString before;
        int selectFrom;
        QString expected;
    };
    const Case cases[] = {
        {"newline becomes a space", [] { auto* d = new QMimeData; d->setText("a\nb"); return d; }, "", 0, "a b"},
        {"replaces the selection", [] { auto* d = new QMimeData; d->setText("a\nb"); return d; }, "xyz", 1, "xa b"},
        {"rich text comes as its plain text",
         [] {
             auto* d = new QMimeData;
             d->setHtml("<b>bold</b><img src='x.png'>");
             d->setText("bold");
             return d;
         },
         "", 0, "bold"},
        {"an image alone pastes nothing",
         [] {
             auto* d = new QMimeData;
             d->setImageData(QImage(4, 4, QImage::Format_ARGB32));
             return d;
         },
         "k", 1, "k"},
        {"an object character stands for nothing", [] { auto* d = new QMimeData; d->setText(QString(QChar(0xFFFC)) + "x"); return d; }, "", 0, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldHost host;
        host.field->setPlainText(c.before);
        QTextCursor cursor = host.field->textCursor();
        cursor.setPosition(c.selectFrom);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        host.field->setTextCursor(cursor);
        QApplication::clipboard()->setMimeData(c.make());
        host.field->paste();
        EXPECT_EQ(host.field->toPlainText(), c.expected);
        EXPECT_EQ(host.field->document()->blockCount(), 1);
        for (QTextBlock b = host.field->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
    }
}

TEST(TokenSearchField, ContentOfTextAndTokens)
{
    FieldHost host;
    auto& field = *host.field;
    QTest::keyClicks(&field, "Garamond ");
    field.insertToken(Tag::custom("Serif"));
    QTest::keyClicks(&field, " bold #se");
    field.insertToken(Tag::inverse(Tag::active()));
    field.insertToken(Tag::inverse(Tag::active()));
    const std::vector<Part> expected{std::string("Garamond "), Tag::custom("Serif"), std::string(" bold #se"),
                                     Tag::inverse(Tag::active()), Tag::inverse(Tag::active())};
    EXPECT_EQ(field.content(), expected);
    // Typing after a token types text, not another token.
    QTest::keyClicks(&field, "x");
    EXPECT_EQ(field.content().back(), Part(std::string("x")));
    EXPECT_EQ(field.textBeforeCaret().back(), U'x');
    // A token reads the tag's title, never its stored id.
    EXPECT_EQ(TokenSearchField::tokenTitle(Tag::custom("Serif")), QStringLiteral("#Serif"));
    EXPECT_EQ(TokenSearchField::tokenTitle(Tag::inverse(Tag::custom("Serif"))), QStringLiteral("#Not Serif"));
    EXPECT_EQ(TokenSearchField::tokenTitle(Tag::active()), QStringLiteral("#Activated"));
    EXPECT_EQ(TokenSearchField::tokenTitle(Tag::inverse(Tag::user())), QStringLiteral("#System"));
    EXPECT_EQ(TokenSearchField::tokenTitle(Tag::fromDirectoryPath("/srv/type/Brand")), QStringLiteral("#Brand"));
    EXPECT_EQ(TagSuggestion(Tag::user()).text(), QStringLiteral("#User"));
    EXPECT_EQ(TagSuggestion(Tag::user()).attachedObject().id(), Tag::user().id());

    // Replacing a tag word: "#se" before the caret becomes one token.
    field.clear();
    QTest::keyClicks(&field, "a #se");
    field.insertToken(Tag::custom("Serif"), 2);
    EXPECT_EQ(field.content(), (std::vector<Part>{std::string("a "), Tag::custom("Serif")}));
    // Return and Tab never enter the text, whatever the owner does with them.
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(&field, Qt::Key_Tab);
    EXPECT_EQ(field.document()->blockCount(), 1);
    EXPECT_EQ(field.toPlainText().size(), 3);
}

TEST(TokenSearchField, KeysReachTheOwnerAsCommands)
{
    using C = TokenSearchField::Command;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        C expected;
    };
    const Case cases[] = {
        {Qt::Key_Up, {}, C::moveUp},         {Qt::Key_Down, {}, C::moveDown},
        {Qt::Key_Escape, {}, C::cancel},     {Qt::Key_Tab, {}, C::tab},
        {Qt::Key_Tab, Qt::AltModifier, C::altTab}, {Qt::Key_Return, {}, C::newline},
        {Qt::Key_Enter, {}, C::newline},     {Qt::Key_Return, Qt::AltModifier, C::altNewline},
    };
    FieldHost host;
    std::vector<C> heard;
    host.field->onCommand = [&heard](C command) {
        heard.push_back(command);
        return true;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QTest::toString(QKeySequence(c.key | c.modifiers).toString()));
        heard.clear();
        QTest::keyClick(host.field, c.key, c.modifiers);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], c.expected);
    }
    EXPECT_TRUE(host.field->hasFocus());
}

TEST(TokenSearchField, ClickingATokenSelectsExactlyIt)
{
    FieldHost host;
    auto& field = *host.field;
    QTest::keyClicks(&field, "ab ");
    field.insertToken(Tag::custom("Serif"));
    QTest::keyClicks(&field, " cd ");
    field.insertToken(Tag::custom("Sans"));
    QApplication::processEvents();

    for (int position : {3, 8}) {
        SCOPED_TRACE(position);
        QTextCursor at(field.document());
        at.setPosition(position);
        const int start = field.cursorRect(at).left();
        at.setPosition(position + 1);
        const int end = field.cursorRect(at).left();
        for (int x : {start + 2, end - 2, (start + end) / 2}) {
            const QPoint point = field.viewport()->mapTo(&field, QPoint(x, field.viewport()->height() / 2));
            field.clearFocus();
            QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, field.viewport()->mapFrom(&field, point));
            EXPECT_EQ(field.textCursor().selectionStart(), position);
            EXPECT_EQ(field.textCursor().selectionEnd(), position + 1);
            EXPECT_TRUE(field.hasFocus());
        }
    }
    // Selecting tokens leaves them tokens.
    EXPECT_EQ(field.content(), (std::vector<Part>{std::string("ab "), Tag::custom("Serif"), std::string(" cd "),
                                                  Tag::custom("Sans")}));
    // A click in the text places the caret and selects nothing.
    QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, QPoint(1, field.viewport()->height() / 2));
    EXPECT_FALSE(field.textCursor().hasSelection());
    glyphora::testing::saveShot(host.window, QStringLiteral("TokenSearchField-tokens"));
}

TEST(TokenSearchField, ClearButtonEmptiesThenRunsTheClearAction)
{
    FieldHost host;
    auto& field = *host.field;
    std::vector<std::string> order;
    QObject::connect(&field, &QTextEdit::textChanged, [&] { order.push_back(field.document()->isEmpty() ? "changed, empty" : "changed"); });
    field.onClearAction = [&] { order.push_back(field.toPlainText().isEmpty() ? "clear action, empty" : "clear action"); };
    EXPECT_FALSE(field.clearButton()->isVisible());
    QTest::keyClicks(&field, "x");
    field.insertToken(Tag::custom("Serif"));
    ASSERT_TRUE(field.clearButton()->isVisible());
    order.clear();
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_TRUE(field.content().empty());
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "changed, empty");
    EXPECT_EQ(order.back(), "clear action, empty");
    EXPECT_FALSE(field.clearButton()->isVisible());
}

TEST(TokenSearchField, TagDragsShowTheBorderAndComeOnlyFromThisProcess)
{
    FieldHost host;
    auto& field = *host.field;
    std::vector<std::pair<std::vector<std::string>, bool>> drops;
    field.onDropTags = [&drops](const std::vector<std::string>& names, bool alt) {
        drops.emplace_back(names, alt);
        return true;
    };
    QObject thisProcess;
    const QObject* source = &thisProcess;
    field.dragSourceReader = [&source](const QDropEvent&) { return source; };
    std::unique_ptr<QMimeData> payload(tagPayload({"Serif", "Sans"}));
    const QPoint at = field.rect().center();

    struct BorderCase {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        QColor expected;
    };
    const BorderCase borders[] = {
        {"Alt held: Secondary", Qt::AltModifier, toQColor(Theme::current().Secondary)},
        {"Alt released: Primary", Qt::NoModifier, toQColor(Theme::current().Primary)},
    };
    QDragEnterEvent enter(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(field.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    for (const auto& c : borders) {
        SCOPED_TRACE(c.name);
        QDragMoveEvent move(at, Qt::CopyAction, payload.get(), Qt::LeftButton, c.modifiers);
        QApplication::sendEvent(field.viewport(), &move);
        EXPECT_EQ(field.dragBorderColor(), c.expected);
        EXPECT_EQ(field.currentBorderColor(), c.expected);
    }
    QDragLeaveEvent leave;
    QApplication::sendEvent(field.viewport(), &leave);
    EXPECT_EQ(field.dragBorderColor(), std::nullopt);

    struct DropCase {
        const char* name;
        const QObject* source;
        Qt::KeyboardModifiers modifiers;
        bool taken;
    };
    const DropCase dropsTable[] = {
        {"from this process", &thisProcess, Qt::NoModifier, true},
        {"from this process with Alt", &thisProcess, Qt::AltModifier, true},
        {"from another program", nullptr, Qt::NoModifier, false},
    };
    for (const auto& c : dropsTable) {
        SCOPED_TRACE(c.name);
        drops.clear();
        source = c.source;
        QDragEnterEvent over(at, Qt::CopyAction, payload.get(), Qt::LeftButton, c.modifiers);
        QApplication::sendEvent(field.viewport(), &over);
        QDropEvent drop(at, Qt::CopyAction, payload.get(), Qt::LeftButton, c.modifiers);
        drop.setAccepted(false);
        QApplication::sendEvent(field.viewport(), &drop);
        EXPECT_EQ(drop.isAccepted(), c.taken);
        EXPECT_EQ(field.dragBorderColor(), std::nullopt);
        if (c.taken) {
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(drops[0].first, (std::vector<std::string>{"Serif", "Sans"}));
            EXPECT_EQ(drops[0].second, c.modifiers.testFlag(Qt::AltModifier));
        } else {
            EXPECT_TRUE(drops.empty());
        }
    }
    // Without a handler, tag drops are refused.
    source = &thisProcess;
    field.onDropTags = nullptr;
    QDropEvent refused(at, Qt::CopyAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    refused.setAccepted(false);
    QApplication::sendEvent(field.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST(TagMimeData, NamesRoundTripAndBadPayloadsGiveNone)
{
    QMimeData data;
    setTagNames(data, {"Serif", "a \"quoted\" name", "#!x", " # "});
    // Read back as stored names; a name that is no tag is not written.
    EXPECT_EQ(tagNames(&data), (std::vector<std::string>{"Serif", "a \"quoted\" name", "!x"}));
    QMimeData dragged;
    const std::vector<Tag> tags{Tag::inverse(Tag::active()), Tag::subdir("/home/u/Fonts", "Serif")};
    setDraggedTags(dragged, tags);
    EXPECT_EQ(draggedTags(&dragged), tags);
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"not JSON", "Serif", {}},
        {"an object", R"({"a":"b"})", {}},
        {"other entries are skipped", R"([{"tag":{"name":"a"}}, 3, null, ["b"], "c", {"tag":{"name":"c"}}])", {"a", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData bad;
        bad.setData(tagMimeType, c.bytes);
        EXPECT_EQ(tagNames(&bad), c.expected);
    }
    EXPECT_TRUE(tagNames(nullptr).empty());
}

TEST(SuggestionsWindowController, HangsUnderTheFieldInItsWindow)
{
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        QPoint expected;
    };
    // The field: 300 wide at x = 40, its bottom edge at y = 42.
    const Case cases[] = {
        {"left to right: right edges aligned", Qt::LeftToRight, QPoint(40 + 300 - 210, 44)},
        {"right to left: left edges aligned", Qt::RightToLeft, QPoint(40, 44)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FieldHost host;
        host.field->setLayoutDirection(c.direction);
        SuggestionsWindowController window;
        window.showBelow(*host.field);
        EXPECT_EQ(window.parentWidget(), &host.window);
        EXPECT_EQ(window.pos(), c.expected);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.suggestionsController().size(), QSize(210, 113));
        EXPECT_EQ(window.cornerRadius(), 7);
    }
    // A field in no window: nothing happens.
    TokenSearchField alone;
    SuggestionsWindowController window;
    window.showBelow(alone);
    EXPECT_EQ(window.parentWidget(), nullptr);
    EXPECT_FALSE(window.isVisible());
}

TEST(SuggestionsWindowController, AccessoryViewIsReplacedAndArrowsReachTheList)
{
    SuggestionsWindowController window;
    QPointer<QWidget> first = new QWidget;
    first->setMinimumHeight(30);
    window.setAccessoryView(first);
    EXPECT_EQ(first->parentWidget(), &window.accessoryContainer());
    EXPECT_EQ(window.height(), 113 + 30);
    QPointer<QWidget> second = new QWidget;
    window.setAccessoryView(second);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(second->parentWidget(), &window.accessoryContainer());
    window.setAccessoryView(nullptr);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(window.height(), 113);

    std::vector<TokenSuggestion*> tokens{new TokenSuggestion("a"), new TokenSuggestion("b")};
    window.suggestionsController().setSuggestions(tokens);
    window.moveUp();
    EXPECT_EQ(window.suggestionsController().selected(), tokens[1]);
    window.moveDown();
    EXPECT_EQ(window.suggestionsController().selected(), tokens[1]);
    window.moveUp();
    EXPECT_EQ(window.suggestionsController().selected(), tokens[0]);
}

TEST(TokenSearchField, IconAndTextPlaceFollowFilteringAndTheEnabledState)
{
    FieldHost host;
    auto& field = *host.field;
    const Theme& theme = Theme::current();
    auto tinted = [](const ImageResource& resource, const SRGBColor& color) {
        return ImageResourceCache::shared().image(resource, toQColor(color));
    };
    struct Case {
        const char* name;
        bool filtering;
        bool enabled;
        QImage icon;
        double iconOpacity;
        double textAlpha;
        QColor placeholder;
    };
    const Case cases[] = {
        {"not filtering", false, true, tinted(ImageResource::searchTemplate, theme.Action), 1.0, 1.0,
         toQColor(theme.TextFieldPlaceholder)},
        {"filtering", true, true, tinted(ImageResource::searchFillTemplate, theme.Primary), 1.0, 1.0,
         toQColor(theme.TextFieldPlaceholder)},
        {"filtering but disabled: the plain icon, faded", true, false,
         tinted(ImageResource::searchTemplate, theme.Action), 0.3, 0.5, toQColor(theme.ActionDisabled)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field.setEnabled(c.enabled);
        field.setFiltering(c.filtering);
        ASSERT_TRUE(field.icon());
        EXPECT_FALSE(field.icon()->isNull());
        EXPECT_EQ(*field.icon(), c.icon);
        EXPECT_DOUBLE_EQ(field.iconOpacity(), c.iconOpacity);
        EXPECT_NEAR(field.palette().color(QPalette::Text).alphaF(), toQColor(theme.Action).alphaF() * c.textAlpha,
                    0.01);
        EXPECT_EQ(field.palette().color(QPalette::PlaceholderText), c.placeholder);
    }
    field.setEnabled(true);

    // The icon 4 from the leading edge, the text after it; the line 3 below
    // the top of the 22-high field.
    const QRect icon = field.iconFrame();
    EXPECT_EQ(icon.left(), 4);
    EXPECT_EQ(field.viewport()->geometry().left(), 4 + icon.width() + 4 - 2);
    EXPECT_EQ(field.viewport()->geometry().top(), 3);
    // A right-to-left field mirrors it.
    field.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(field.iconFrame().right() + 1, field.width() - 4);
    EXPECT_EQ(field.viewport()->geometry().right() + 1, field.width() - (4 + icon.width() + 4 - 2));
}

// The field draws its placeholder itself, from a layout it keeps while the
// field slides: it must look as QTextEdit's own, over one line or wrapped in
// a field too narrow for it, and give way to text.
TEST(TokenSearchField, ThePlaceholderIsDrawnAsAPlainTextEditDrawsIt)
{
    FieldHost host;
    TokenSearchField& field = *host.field;
    // No cursor in either.
    field.clearFocus();
    QWidget plainWindow;
    plainWindow.resize(400, 200);
    auto* plain = new QTextEdit(&plainWindow);
    plain->setFont(field.font());
    plain->setPalette(field.palette());
    plain->setFrameShape(QFrame::NoFrame);
    plain->setLineWrapMode(QTextEdit::NoWrap);
    plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    plain->document()->setDocumentMargin(0);
    plain->viewport()->setAutoFillBackground(false);
    plain->setFocusPolicy(Qt::NoFocus);
    plainWindow.show();
    // The text area alone, without the backgrounds behind it.
    const auto drawn = [](QTextEdit& edit) {
        QImage image(edit.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        edit.viewport()->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    struct Case {
        const char* what;
        QString placeholder;
        int fieldWidth;
        QString text;
        // The font's pixel size (0: the field's own).
        int pixels = 0;
    };
    const Case cases[] = {
        {"one line", QStringLiteral("Search"), 300, {}},
        {"the same at another width", QStringLiteral("Search"), 200, {}},
        {"another placeholder, in a smaller font", QStringLiteral("Type # to filter tags"), 300, {}, 11},
        {"the same at a width where it fits on one line", QStringLiteral("Type # to filter tags"), 150, {}, 11},
        {"in the field's own font, wrapped at that width", QStringLiteral("Type # to filter tags"), 150, {}},
        {"another placeholder", QStringLiteral("Type # to filter tags"), 300, {}},
        {"wrapped in a narrow field", QStringLiteral("Type # to filter tags"), 110, {}},
        {"text in place of it", QStringLiteral("Search"), 300, QStringLiteral("Sans")},
    };
    const QFont fieldFont = field.font();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFont font = fieldFont;
        if (c.pixels > 0)
            font.setPixelSize(c.pixels);
        field.setFont(font);
        plain->setFont(font);
        field.setPlaceholderText(c.placeholder);
        field.setPlainText(c.text);
        field.resize(c.fieldWidth, field.height());
        plain->setPlaceholderText(c.placeholder);
        plain->setPlainText(c.text);
        plain->resize(field.viewport()->size());
        QApplication::processEvents();
        ASSERT_EQ(plain->viewport()->size(), field.viewport()->size());
        const QImage ours = drawn(field);
        const QImage theirs = drawn(*plain);
        EXPECT_EQ(ours, theirs);
        // Something was drawn: the comparison is of the placeholder or the text.
        QImage empty(ours.size(), ours.format());
        empty.fill(Qt::transparent);
        EXPECT_NE(ours, empty);
    }
}

TEST(TokenSearchField, ShotOfTokensWithTheirSuggestions)
{
    for (const Theme* theme : {&Theme::day(), &Theme::night()}) {
        ThemeInForce inForce(*theme);
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(420, 200);
        auto* field = new TokenSearchField(&window);
        field->setGeometry(80, 16, 320, 22);
        SuggestionsWindowController panel;
        window.show();
        field->setFocus();
        QTest::keyClicks(field, "Garamond ");
        field->insertToken(Tag::custom("Serif"));
        QTest::keyClicks(field, " ");
        field->insertToken(Tag::inverse(Tag::custom("Display")));
        QTest::keyClicks(field, " #ol");
        field->setFiltering(true);
        std::vector<TokenSuggestion*> tokens;
        for (const char* name : {"Old Style", "Old/Serif", "Bold Grotesque", "Oldies", "Tools/Old"}) {
            auto* token = new TagSuggestion(Tag::custom(name));
            token->setHighlighted(true);
            tokens.push_back(token);
        }
        panel.suggestionsController().setSuggestions(tokens);
        panel.suggestionsController().selectFirst();
        panel.showBelow(*field);
        QApplication::processEvents();
        EXPECT_EQ(panel.parentWidget(), &window);
        EXPECT_EQ(panel.geometry().top(), field->geometry().bottom() + 1 + 2);
        EXPECT_EQ(panel.geometry().right(), field->geometry().right());
        EXPECT_TRUE(tokens[0]->isTargeted);
        EXPECT_EQ(field->content().size(), 5u);
        glyphora::testing::saveShot(window, theme == &Theme::day() ? QStringLiteral("TokenSearchField-suggestions-day")
                                                                    : QStringLiteral("TokenSearchField-suggestions-night"));
    }
}

TEST(TokenSearchField, AScreenReaderFindsEachTokenByItsTitleAmongTheText)
{
    using Name = std::string;
    struct Case {
        const char* name;
        std::vector<Part> content;
        std::vector<Name> tokens;
    };
    const std::vector<Case> cases = {
        {"text alone", {std::string("Garamond")}, {}},
        {"tokens among words",
         {std::string("Garamond "), Tag::custom("Serif"), std::string(" bold "), Tag::inverse(Tag::active())},
         {"#Serif", "#Deactivated"}},
        {"two tokens of one tag side by side", {Tag::custom("Serif"), Tag::custom("Serif")}, {"#Serif", "#Serif"}},
        {"a folder's token reads its last piece", {Tag::fromDirectoryPath("/srv/type/Brand")}, {"#Brand"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FieldHost host;
        auto& field = *host.field;
        for (const Part& part : test.content) {
            if (const auto* text = std::get_if<std::string>(&part))
                QTest::keyClicks(&field, QString::fromStdString(*text));
            else
                field.insertToken(std::get<Tag>(part));
        }
        QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(&field);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->role(), QAccessible::EditableText);
        ASSERT_GE(edit->childCount(), static_cast<int>(test.tokens.size()));
        std::vector<Name> names;
        for (std::size_t i = 0; i < test.tokens.size(); ++i) {
            QAccessibleInterface* token = edit->child(static_cast<int>(i));
            ASSERT_NE(token, nullptr);
            names.push_back(token->text(QAccessible::Name).toStdString());
            EXPECT_EQ(token->parent(), edit);
            EXPECT_EQ(edit->indexOfChild(token), static_cast<int>(i));
            EXPECT_TRUE(token->rect().intersects(edit->rect()));
        }
        EXPECT_EQ(names, test.tokens);
        // Past the tokens come the field's own widgets: the clear button.
        bool clearButtonFound = false;
        for (int i = static_cast<int>(test.tokens.size()); i < edit->childCount(); ++i)
            clearButtonFound = clearButtonFound || edit->child(i)->object() == field.clearButton();
        EXPECT_TRUE(clearButtonFound);

        // The text keeps a token's place (U+FFFC, an embedded object); the
        // value reads as the field shows it.
        QAccessibleTextInterface* text = edit->textInterface();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(0, text->characterCount()), field.toPlainText());
        QString shown;
        for (const Part& part : test.content)
            shown += std::holds_alternative<Tag>(part) ? TokenSearchField::tokenTitle(std::get<Tag>(part))
                                                       : QString::fromStdString(std::get<std::string>(part));
        EXPECT_EQ(edit->text(QAccessible::Value), shown);
    }
}

TEST(TokenSearchField, ATokenInTheSelectionReadsSelectedAndAGoneTokenIsNoLongerAChild)
{
    FieldHost host;
    auto& field = *host.field;
    QTest::keyClicks(&field, "ab ");
    field.insertToken(Tag::custom("Serif"));
    QTest::keyClicks(&field, " ");
    field.insertToken(Tag::custom("Sans"));
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(&field);
    ASSERT_NE(edit, nullptr);
    QAccessibleInterface* serif = edit->child(0);
    QAccessibleInterface* sans = edit->child(1);
    ASSERT_TRUE(serif && sans);
    EXPECT_FALSE(serif->state().selected || sans->state().selected);

    // A click on the second token selects it alone; a screen reader finds it there too.
    const QRect second = sans->rect();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(edit->childAt(second.center().x(), second.center().y()), sans);
    QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, field.viewport()->mapFromGlobal(second.center()));
    EXPECT_TRUE(sans->state().selected);
    EXPECT_FALSE(serif->state().selected);
    EXPECT_TRUE(sans->state().selectable);

    // The selected token deleted: one token is left, the second child is gone.
    const int before = edit->childCount();
    QTest::keyClick(&field, Qt::Key_Backspace);
    ASSERT_EQ(field.tokenPositions().size(), 1u);
    EXPECT_EQ(edit->childCount(), before - 1);
    EXPECT_FALSE(sans->isValid());
    EXPECT_EQ(edit->indexOfChild(sans), -1);
    EXPECT_EQ(edit->child(0)->text(QAccessible::Name), QStringLiteral("#Serif"));

    // Text typed through the interface is one line, and a token stays a token.
    QAccessibleEditableTextInterface* editable = edit->editableTextInterface();
    ASSERT_NE(editable, nullptr);
    editable->insertText(0, QStringLiteral("x\ny "));
    EXPECT_EQ(field.content(), (std::vector<Part>{std::string("x y ab "), Tag::custom("Serif"), std::string(" ")}));
}
