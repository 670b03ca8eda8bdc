// The suggestion tokens and the list that keeps one of them selected:
// colours by state, rows 23 apart, the keyboard and the pointer, clicks.

#include "../../ui/support/ControlTestSupport.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/SuggestionsController.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Label.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QFontMetricsF>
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
    // Where the token's row view is; nothing while the row is out of view.
    QRect frameOf(const TokenSuggestion* token) const
    {
        const TokenSuggestionView* view = list.viewFor(token);
        return view ? view->geometry() : QRect();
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
    EXPECT_GE(token.sizeHint().width(), QFontMetricsF(token.font()).horizontalAdvance(token.text()) + 8);
    EXPECT_EQ(token.toolTip(), QStringLiteral("a much longer text"));

    for (const Theme* theme : {&Theme::day(), &Theme::night()}) {
        ThemeInForce inForce(*theme);
        TagSuggestion plain(Tag::custom("Serif"));
        TagSuggestion inverse(Tag::inverse(Tag::custom("Serif")));
        EXPECT_EQ(plain.text(), QStringLiteral("#Serif"));
        EXPECT_EQ(inverse.text(), QStringLiteral("#Not Serif"));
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

TEST(SuggestionsController, RowsHoldTheirWholeTextAtFractionalAdvances)
{
    // Under X11 the desktop's light hinting leaves glyph advances
    // fractional, and a text whose width was rounded down to measure its
    // row lost its middle when drawn ("#s\u2026if" for "#serif") while a
    // longer one, rounded up, showed whole. Unhinted text here has the same
    // fractional advances.
    const QFont before = QApplication::font();
    QFont unhinted = before;
    unhinted.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(unhinted);
    {
        SuggestionsController list;
        list.resize(400, 600);
        std::vector<TokenSuggestion*> tokens;
        for (const char* name : {"serif", "sans", "script", "ornamental", "monospaced", "symbolic", "Clients",
                                 "Acme", "display", "handwriting", "icons", "mono", "italic", "wide", "ff", "il",
                                 "Wi", "AV", "rounded", "slab serif", "blackletter"})
            tokens.push_back(new TagSuggestion(Tag::custom(name)));
        list.setSuggestions(tokens);
        list.show();
        QApplication::processEvents();
        int fractional = 0;
        for (const TokenSuggestion* token : list.suggestions()) {
            const TokenSuggestionView* view = list.viewFor(token);
            ASSERT_NE(view, nullptr) << token->text().toStdString();
            const double advance = QFontMetricsF(view->font()).horizontalAdvance(token->text());
            fractional += advance != std::floor(advance);
            EXPECT_EQ(QFontMetrics(view->font()).elidedText(token->text(), Qt::ElideMiddle, view->width() - 8),
                      token->text())
                << "row of " << view->width() << " px for " << advance << " px of text";
        }
        // The case needs fractional advances to show anything.
        EXPECT_GT(fractional, 0);
    }
    QApplication::setFont(before);
}

TEST(SuggestionsController, RowsAndEmptyMessage)
{
    ListFixture fixture(3);
    const auto& tokens = fixture.list.suggestions();
    ASSERT_EQ(tokens.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fixture.frameOf(tokens[i]), QRect(QPoint(10, 10 + 23 * i), tokens[i]->sizeHint()));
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
    EXPECT_GE(viewBottom, fixture.frameOf(list.suggestions()[11]).bottom() + 1 + 7);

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
    const QPoint row1 = fixture.frameOf(list.suggestions()[1]).center();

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
    QTest::mouseClick(list.viewFor(list.suggestions()[1]), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(fixture.clicks.size(), 1u);
    EXPECT_EQ(fixture.clicks[0], list.suggestions()[1]);

    // Leaving the rows clears the selection and says so.
    list.trackingExited(list.viewFor(list.suggestions()[1]));
    EXPECT_EQ(list.selected(), nullptr);
    EXPECT_EQ(fixture.selections.back(), nullptr);
}

TEST(SuggestionsController, OnlyRowsInViewHaveViews)
{
    ListFixture fixture(1000);
    auto& list = fixture.list;
    QWidget& container = list.suggestionsContainer();
    const auto& tokens = list.suggestions();
    // The container is as tall as all the rows; the view holds about five.
    EXPECT_EQ(container.height(), 10 + 23 * 999 + tokens[999]->sizeHint().height() + 10);
    // Views left over from a taller list stay hidden, without a token.
    auto shownViews = [&container] {
        int count = 0;
        for (const TokenSuggestionView* view : container.findChildren<TokenSuggestionView*>()) {
            if (view->isHidden())
                EXPECT_EQ(view->token(), nullptr);
            else
                ++count;
        }
        return count;
    };
    auto shownRows = [&] {
        std::vector<std::size_t> rows;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            if (const TokenSuggestionView* view = list.viewFor(tokens[i])) {
                EXPECT_EQ(view->parentWidget(), &container);
                EXPECT_EQ(view->token(), tokens[i]);
                EXPECT_EQ(view->geometry(), QRect(QPoint(10, 10 + 23 * int(i)), tokens[i]->sizeHint()));
                rows.push_back(i);
            }
        return rows;
    };
    std::vector<std::size_t> shown = shownRows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), 0u);
    EXPECT_LE(shown.size(), 8u);
    EXPECT_LE(shownViews(), 8);

    // Up with nothing selected: the last row, scrolled into view, has a view.
    list.moveUp();
    ASSERT_EQ(fixture.selectedRow(), 999);
    shown = shownRows();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 999u);
    EXPECT_LE(shown.size(), 8u);
    EXPECT_EQ(list.viewFor(tokens[0]), nullptr);
    EXPECT_LE(shownViews(), 8);
    // Only views that show a row are tracked.
    const auto& trackers = list.suggestionsContainer().trackers();
    EXPECT_FALSE(trackers.empty());
    for (const auto& tracker : trackers) {
        ASSERT_TRUE(tracker.associatedView);
        EXPECT_FALSE(tracker.associatedView->isHidden());
    }
    // The pointer reaches the rows in view through their views.
    movePointer(container, fixture.frameOf(tokens[998]).center());
    QApplication::processEvents();
    EXPECT_EQ(fixture.selectedRow(), 998);
    EXPECT_TRUE(tokens[998]->isTargeted);
}

TEST(SuggestionsController, ReplacedTokensGoOnALaterTurnAndWithTheList)
{
    struct CountedToken : TokenSuggestion {
        int& alive;
        CountedToken(int& alive, int i) : TokenSuggestion(QString::number(i)), alive(alive) { ++alive; }
        ~CountedToken() override { --alive; }
    };
    int alive = 0;
    auto counted = [&alive](int count) {
        std::vector<TokenSuggestion*> tokens;
        for (int i = 0; i < count; ++i)
            tokens.push_back(new CountedToken(alive, i));
        return tokens;
    };
    {
        auto list = std::make_unique<SuggestionsController>();
        list->resize(210, 113);
        list->setSuggestions(counted(500));
        list->selectFirst();
        TokenSuggestion* selected = list->selected();
        // The selection's owner may still hold the token while the list is
        // rebuilt (a click on it does): it lives until the event is over.
        list->setSuggestions(counted(3));
        EXPECT_EQ(alive, 503);
        EXPECT_FALSE(selected->isTargeted);
        QApplication::sendPostedEvents(list.get(), QEvent::MetaCall);
        EXPECT_EQ(alive, 3);
        list->setSuggestions(counted(2));
    }
    EXPECT_EQ(alive, 0);
}

TEST(SuggestionsController, TokenWithItsOwnClickKeepsIt)
{
    ListFixture fixture(2);
    auto* tag = static_cast<TagSuggestion*>(fixture.list.suggestions()[0]);
    int own = 0;
    tag->onClick = [&own](TagSuggestion&) { ++own; };
    fixture.list.selectFirst();
    QTest::mouseClick(fixture.list.viewFor(tag), Qt::LeftButton, {}, QPoint(2, 2));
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
