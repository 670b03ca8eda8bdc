// The suggestion tokens and the list that keeps one of them selected:
// colours by state, rows 23 apart, the keyboard and the pointer, clicks.

#include "../../ui/qt/ControlTestSupport.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/SuggestionsController.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "ui/qt/ColorResolution.h"
#include "ui/qt/Label.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace glyphora;
using namespace glyphora::controltest;

namespace {

std::vector<TokenSuggestion*> suggestionTokens(int count)
{
    std::vector<TokenSuggestion*> tokens;
    for (int i = 0; i < count; ++i)
        tokens.push_back(new TagSuggestion(Tag::custom("Tag " + std::to_string(i))));
    return tokens;
}

struct ListFixture {
    SuggestionsController list;
    std::vector<TokenSuggestion*> selections; // nullptr for none
    std::vector<TokenSuggestion*> clicks;

    explicit ListFixture(int rows)
    {
        list.resize(210, 113);
        list.onSelection = [this](TokenSuggestion* token) { selections.push_back(token); };
        list.onClick = [this](TokenSuggestion& token) { clicks.push_back(&token); };
        list.setSuggestions(suggestionTokens(rows));
        list.show();
        QApplication::processEvents();
    }
    int selectedRow() const
    {
        const auto& all = list.suggestions();
        const auto found = std::find(all.begin(), all.end(), list.selected());
        return found == all.end() ? -1 : static_cast<int>(found - all.begin());
    }
};

// A move of the pointer over the container, as the window system reports it.
void movePointer(QWidget& container, QPoint at)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(at), container.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&container, &event);
}

} // namespace

TEST(TokenSuggestion, ColoursFollowHighlightAndTarget)
{
    const QColor blue(0, 122, 255);
    struct Case {
        const char* name;
        QColor normal;
        std::optional<QColor> contrast;
        bool highlighted;
        bool targeted;
        std::optional<QColor> fill;
        QColor text;
    };
    const Case cases[] = {
        {"new token: outline and text in the normal colour", Qt::white, {}, false, false, {}, Qt::white},
        {"targeted on the system blue: white text", Qt::white, {}, true, true, blue, Qt::white},
        {"targeted on white: black text", Qt::white, {}, false, true, QColor(Qt::white), Qt::black},
        {"targeted with a contrast colour: that colour", Qt::white, QColor(Qt::red), true, true, blue, Qt::red},
        {"highlighted, not targeted: text in the highlight colour", Qt::white, {}, true, false, {}, blue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TokenSuggestion token(QStringLiteral("Serif"));
        token.setNormalColor(c.normal);
        token.setContrastTextColor(c.contrast);
        token.setHighlighted(c.highlighted);
        token.isTargeted = c.targeted;
        token.updateColors();
        EXPECT_EQ(token.fillColor(), c.fill);
        EXPECT_EQ(token.textColor(), c.text);
        EXPECT_EQ(token.tokenColor(), c.highlighted ? blue : c.normal);
    }
}

TEST(TokenSuggestion, TextSizeToolTipAndTagColours)
{
    TokenSuggestion token(QStringLiteral("a"));
    const int narrow = token.sizeHint().width();
    token.setText(QStringLiteral("a much longer text"));
    EXPECT_GT(token.sizeHint().width(), narrow);
    EXPECT_EQ(token.sizeHint().width(), QFontMetrics(token.font()).horizontalAdvance(token.text()) + 8);
    EXPECT_EQ(token.toolTip(), QStringLiteral("a much longer text"));

    for (const Theme* theme : {&Theme::day(), &Theme::night()}) {
        ThemeInForce inForce(*theme);
        TagSuggestion plain(Tag::custom("Serif"));
        TagSuggestion inverse(Tag::inverse(Tag::custom("Serif")));
        EXPECT_EQ(plain.text(), QStringLiteral("#Serif"));
        EXPECT_EQ(inverse.text(), QStringLiteral("#!Serif"));
        EXPECT_EQ(plain.normalColor(), toQColor(theme->Action));
        EXPECT_EQ(plain.highlightColor(), toQColor(theme->Primary));
        EXPECT_EQ(inverse.highlightColor(), toQColor(theme->Secondary));
        inverse.setHighlighted(true);
        inverse.isTargeted = true;
        inverse.updateColors();
        EXPECT_EQ(inverse.fillColor(), toQColor(theme->Secondary));
        EXPECT_EQ(inverse.textColor(), toQColor(theme->Base));
    }
}

TEST(SuggestionsController, RowsAndEmptyMessage)
{
    ListFixture fixture(3);
    const auto& tokens = fixture.list.suggestions();
    ASSERT_EQ(tokens.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tokens[i]->x(), 10);
        EXPECT_EQ(tokens[i]->y(), 10 + 23 * i);
        EXPECT_EQ(tokens[i]->width(), tokens[i]->sizeHint().width());
    }
    EXPECT_FALSE(fixture.list.emptyMessageLabel().isVisible());
    EXPECT_EQ(fixture.list.selected(), nullptr);

    fixture.list.setSuggestions({});
    EXPECT_TRUE(fixture.list.suggestions().empty());
    EXPECT_TRUE(fixture.list.emptyMessageLabel().isVisible());
    EXPECT_EQ(fixture.list.emptyMessageLabel().y(), 3);
    EXPECT_EQ(fixture.list.selected(), nullptr);
    // An empty list: the keys select nothing.
    fixture.list.moveDown();
    fixture.list.moveUp();
    EXPECT_EQ(fixture.list.selected(), nullptr);
}

TEST(SuggestionsController, HighlightIsAskedOncePerTokenWhenFilled)
{
    SuggestionsController list;
    list.isHighlighted = [](const TokenSuggestion& token) { return token.text().endsWith(QLatin1Char('1')); };
    list.setSuggestions(suggestionTokens(3));
    EXPECT_FALSE(list.suggestions()[0]->isHighlighted());
    EXPECT_TRUE(list.suggestions()[1]->isHighlighted());

    // Without the question, tokens keep their own highlight.
    SuggestionsController plain;
    auto tokens = suggestionTokens(2);
    tokens[0]->setHighlighted(true);
    plain.setSuggestions(tokens);
    EXPECT_TRUE(plain.suggestions()[0]->isHighlighted());
    EXPECT_FALSE(plain.suggestions()[1]->isHighlighted());
}

TEST(SuggestionsController, KeyboardSelectionTargetsAndScrolls)
{
    ListFixture fixture(12);
    auto& list = fixture.list;
    // Rebuilding reported none before anything was selected.
    ASSERT_FALSE(fixture.selections.empty());
    EXPECT_EQ(fixture.selections.back(), nullptr);

    list.moveUp(); // none selected: the last
    EXPECT_EQ(fixture.selectedRow(), 11);
    EXPECT_TRUE(list.suggestions()[11]->isTargeted);
    EXPECT_EQ(fixture.selections.back(), list.suggestions()[11]);
    // The row and 7 below it are in view.
    const int viewBottom = list.verticalScrollBar()->value() + list.viewport()->height();
    EXPECT_GE(viewBottom, list.suggestions()[11]->geometry().bottom() + 1 + 7);

    list.moveDown(); // on the last: kept
    EXPECT_EQ(fixture.selectedRow(), 11);
    list.moveUp();
    EXPECT_EQ(fixture.selectedRow(), 10);
    EXPECT_FALSE(list.suggestions()[11]->isTargeted);
    EXPECT_TRUE(list.suggestions()[10]->isTargeted);

    list.selectFirst();
    EXPECT_EQ(fixture.selectedRow(), 0);
    // Back up: the first row's top less 7.
    EXPECT_EQ(list.verticalScrollBar()->value(), 10 - 7);

    // A rebuild scrolls back to the top and leaves nothing selected.
    list.moveUp();
    list.setSuggestions(suggestionTokens(12));
    EXPECT_EQ(list.selected(), nullptr);
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
}

TEST(SuggestionsController, PointerMovesSelectAndLeavingClears)
{
    ListFixture fixture(3);
    auto& list = fixture.list;
    QWidget& container = list.suggestionsContainer();
    const QPoint row1 = list.suggestions()[1]->geometry().center();

    list.selectFirst();
    // A move without an entered row clears even a selection the owner made.
    list.trackingMoved(nullptr, {});
    EXPECT_EQ(list.selected(), nullptr);

    movePointer(container, row1);
    QApplication::processEvents();
    EXPECT_EQ(fixture.selectedRow(), 1);

    // The keyboard moves away; the pointer resting there keeps it so.
    list.moveDown();
    EXPECT_EQ(fixture.selectedRow(), 2);
    // Moving within the row takes the row under the pointer again.
    movePointer(container, row1 + QPoint(3, 0));
    QApplication::processEvents();
    EXPECT_EQ(fixture.selectedRow(), 1);

    // A click reports the selected token.
    QTest::mouseClick(list.suggestions()[1], Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(fixture.clicks.size(), 1u);
    EXPECT_EQ(fixture.clicks[0], list.suggestions()[1]);

    // Leaving the rows clears the selection and says so.
    list.trackingExited(list.suggestions()[1]);
    EXPECT_EQ(list.selected(), nullptr);
    EXPECT_EQ(fixture.selections.back(), nullptr);
}

TEST(SuggestionsController, OnlyRowsInViewAreInTheContainer)
{
    auto fixture = std::make_unique<ListFixture>(1000);
    auto& list = fixture->list;
    QWidget& container = list.suggestionsContainer();
    auto inContainer = [&container](const TokenSuggestion* token) {
        return token->parentWidget() == &container && token->isVisible();
    };
    const auto& tokens = list.suggestions();
    // The container is as tall as all the rows; the view holds about five.
    EXPECT_EQ(container.height(), 10 + 23 * 999 + tokens[999]->sizeHint().height() + 10);
    std::vector<QPointer<TokenSuggestion>> all(tokens.begin(), tokens.end());
    auto shownRows = [&] {
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (inContainer(tokens[i]))
                rows.push_back(i);
        return rows;
    };
    std::vector<std::size_t> shown = shownRows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0u);
    EXPECT_LE(shown.size(), 8u);
    EXPECT_EQ(tokens[2]->geometry(), QRect(10, 10 + 46, tokens[2]->sizeHint().width(), tokens[2]->sizeHint().height()));

    // Up with nothing selected: the last row, scrolled into view and in place.
    list.moveUp();
    ASSERT_EQ(fixture->selectedRow(), 999);
    EXPECT_TRUE(inContainer(tokens[999]));
    EXPECT_EQ(tokens[999]->y(), 10 + 23 * 999);
    EXPECT_FALSE(inContainer(tokens[0]));
    EXPECT_EQ(tokens[0]->parentWidget(), nullptr);
    shown = shownRows();
    EXPECT_LE(shown.size(), 8u);
    EXPECT_EQ(shown.back(), 999u);
    // The pointer reaches the rows in view.
    const QRect row = tokens[998]->geometry();
    movePointer(container, row.center());
    QApplication::processEvents();
    EXPECT_EQ(fixture->selectedRow(), 998);

    // A rebuild to a few rows and the list's end delete every token it held.
    list.setSuggestions(suggestionTokens(2));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const auto& token) { return token.isNull(); }));
    std::vector<QPointer<TokenSuggestion>> last(tokens.begin(), tokens.end());
    EXPECT_TRUE(inContainer(last[0]) && inContainer(last[1]));
    fixture.reset();
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](const auto& token) { return token.isNull(); }));
}

TEST(SuggestionsController, TokenWithItsOwnClickKeepsIt)
{
    ListFixture fixture(2);
    auto* tag = static_cast<TagSuggestion*>(fixture.list.suggestions()[0]);
    int own = 0;
    tag->onClick = [&own](TagSuggestion&) { ++own; };
    fixture.list.selectFirst();
    QTest::mouseClick(tag, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(fixture.clicks.empty());
}

TEST(SuggestionsController, ShotsDayAndNight)
{
    for (const Theme* theme : {&Theme::day(), &Theme::night()}) {
        ThemeInForce inForce(*theme);
        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(210, 113);
        SuggestionsController list(&host);
        list.resize(210, 113);
        auto tokens = suggestionTokens(5);
        tokens.push_back(new TagSuggestion(Tag::inverse(Tag::active())));
        list.isHighlighted = [](const TokenSuggestion& token) { return token.text() != QStringLiteral("#Tag 2"); };
        list.setSuggestions(tokens);
        list.selectFirst();
        host.show();
        QApplication::processEvents();
        glyphora::testing::saveShot(host, theme == &Theme::day() ? QStringLiteral("SuggestionList-day")
                                                                  : QStringLiteral("SuggestionList-night"));
    }
}
