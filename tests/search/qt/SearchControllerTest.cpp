// The search field on the search model, offscreen: "#" opens the default
// suggestions with the first selected, Return and Alt-Return turn the
// selection into a token (inverse with Alt), a click on a suggestion too,
// tags dropped with Alt become inverse tokens, clearing clears the model.

#include "../../ui/support/ControlTestSupport.h"
#include "ManualTimedQueue.h"
#include "foundation/Preferences.h"
#include "search/qt/SearchController.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/TagMimeData.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTest>

using namespace glyphora;
using namespace glyphora::controltest;

namespace {

using Part = TokenSearchField::Part;

struct SearchHost {
    std::shared_ptr<glyphora::testing::ManualTimedQueue> queue = std::make_shared<glyphora::testing::ManualTimedQueue>();
    std::shared_ptr<SearchModel> model = SearchModel::make(queue);
    QWidget window;
    std::unique_ptr<SearchController> controller;
    std::vector<SearchModel::Filters> delivered;

    SearchHost()
    {
        Preferences::resetSharedForTesting();
        model->tagProvider = [] {
            return std::vector<Tag>{Tag::custom("Serif"), Tag::custom("Sans Serif"), Tag::custom("Display")};
        };
        model->onChange = [this](const SearchModel::Filters& filters) { delivered.push_back(filters); };
        controller = std::make_unique<SearchController>(model, &window);
        window.resize(480, 240);
        field().setGeometry(150, 10, 320, 22);
        window.show();
        QApplication::processEvents();
    }
    TokenSearchField& field() { return controller->searchField(); }
    SuggestionsController& list() { return controller->suggestionsController().suggestionsController(); }
    std::vector<Tag> shownTags()
    {
        std::vector<Tag> tags;
        for (TokenSuggestion* token : list().suggestions())
            tags.push_back(static_cast<TagSuggestion*>(token)->attachedObject());
        return tags;
    }
    void focus()
    {
        field().setFocus();
        QApplication::processEvents();
    }
};

} // namespace

TEST(SearchController, HashShowsTheDefaultsWithTheFirstSelected)
{
    SearchHost host;
    host.focus();
    ASSERT_TRUE(host.controller->suggestionsShown());
    // Editing without a tag word: the defaults, nothing selected.
    EXPECT_EQ(host.shownTags(), TagSuggestions::defaultSuggestions());
    EXPECT_EQ(host.list().selected(), nullptr);
    EXPECT_TRUE(host.list().suggestions()[0]->isHighlighted());

    QTest::keyClicks(&host.field(), "#");
    EXPECT_EQ(host.shownTags(), TagSuggestions::defaultSuggestions());
    EXPECT_EQ(host.list().selected(), host.list().suggestions()[0]);

    QTest::keyClicks(&host.field(), "ser");
    EXPECT_EQ(host.shownTags(), (std::vector<Tag>{Tag::custom("Serif"), Tag::custom("Sans Serif")}));
    EXPECT_EQ(host.list().selected(), host.list().suggestions()[0]);
    // The panel under the field's right edge.
    const QWidget& panel = host.controller->suggestionsController();
    EXPECT_EQ(panel.pos(), QPoint(150 + 320 - 210, 10 + 22 + 2));

    // Down and Up reach the list from the field.
    QTest::keyClick(&host.field(), Qt::Key_Down);
    EXPECT_EQ(host.list().selected(), host.list().suggestions()[1]);
    QTest::keyClick(&host.field(), Qt::Key_Down);
    EXPECT_EQ(host.list().selected(), host.list().suggestions()[1]);

    // Focus leaving the field closes the panel.
    host.field().clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(host.controller->suggestionsShown());
}

TEST(SearchController, ReturnAndTabCommitTheSelectedSuggestion)
{
    struct Case {
        const char* name;
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<Part> expected;
        bool panelStays;
    };
    const Case cases[] = {
        {"Return inserts the token and closes", "x #ser", Qt::Key_Return, {},
         {std::string("x "), Tag::custom("Serif")}, false},
        {"Alt-Return inserts the inverse token", "x #ser", Qt::Key_Return, Qt::AltModifier,
         {std::string("x "), Tag::inverse(Tag::custom("Serif"))}, false},
        {"Tab inserts and keeps the panel", "#ser", Qt::Key_Tab, {}, {Tag::custom("Serif")}, true},
        {"Alt-Tab on the first default gives its inverse", "#", Qt::Key_Tab, Qt::AltModifier,
         {Tag::inverse(Tag::user())}, true},
        {"Alt-Return on the inverse of a tag gives the tag", "#!ser", Qt::Key_Return, Qt::AltModifier,
         {Tag::custom("Serif")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchHost host;
        host.focus();
        QTest::keyClicks(&host.field(), c.typed);
        QTest::keyClick(&host.field(), c.key, c.modifiers);
        EXPECT_EQ(host.field().content(), c.expected);
        EXPECT_EQ(host.controller->suggestionsShown(), c.panelStays);
        // The content reached the model.
        EXPECT_EQ(host.model->components().size(), c.expected.size());
    }
}

TEST(SearchController, ReturnWithoutSelectionDeliversAndEndsEditing)
{
    SearchHost host;
    host.focus();
    QTest::keyClicks(&host.field(), "Garamond");
    EXPECT_EQ(host.list().selected(), nullptr);
    QTest::keyClick(&host.field(), Qt::Key_Return);
    host.queue->runDue();
    EXPECT_FALSE(host.delivered.empty());
    EXPECT_FALSE(host.field().hasFocus());
    EXPECT_EQ(host.field().content(), (std::vector<Part>{std::string("Garamond")}));
}

TEST(SearchController, ClickingASuggestionInsertsItsTag)
{
    SearchHost host;
    host.focus();
    QTest::keyClicks(&host.field(), "a #disp");
    ASSERT_EQ(host.shownTags(), (std::vector<Tag>{Tag::custom("Display")}));
    QWidget* row = host.list().viewFor(host.list().suggestions()[0]);
    ASSERT_TRUE(row);
    QTest::mouseMove(row, QPoint(3, 3));
    QApplication::processEvents();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(host.field().content(), (std::vector<Part>{std::string("a "), Tag::custom("Display")}));
    EXPECT_TRUE(host.controller->suggestionsShown());
}

TEST(SearchController, DroppedTagsBecomeTokensInverseWithAlt)
{
    struct Case {
        const char* name;
        std::vector<std::string> names;
        Qt::KeyboardModifiers modifiers;
        bool taken;
        std::vector<Part> expected;
    };
    const Case cases[] = {
        {"plain", {"Serif", "Display"}, {}, true, {Tag::custom("Serif"), Tag::custom("Display")}},
        {"with Alt", {"Serif"}, Qt::AltModifier, true, {Tag::inverse(Tag::custom("Serif"))}},
        {"unknown tags are left out", {"Nowhere", "Serif"}, {}, true, {Tag::custom("Serif")}},
        {"nothing known: refused", {"Nowhere"}, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchHost host;
        QObject source;
        host.field().dragSourceReader = [&source](const QDropEvent&) { return &source; };
        QMimeData payload;
        setTagNames(payload, c.names);
        QDragEnterEvent over(host.field().rect().center(), Qt::CopyAction, &payload, Qt::LeftButton, c.modifiers);
        QApplication::sendEvent(host.field().viewport(), &over);
        QDropEvent drop(host.field().rect().center(), Qt::CopyAction, &payload, Qt::LeftButton, c.modifiers);
        drop.setAccepted(false);
        QApplication::sendEvent(host.field().viewport(), &drop);
        EXPECT_EQ(drop.isAccepted(), c.taken);
        EXPECT_EQ(host.field().content(), c.expected);
    }
}

TEST(SearchController, ClearingTheFieldClearsTheModel)
{
    SearchHost host;
    host.focus();
    QTest::keyClicks(&host.field(), "Garamond #ser");
    QTest::keyClick(&host.field(), Qt::Key_Tab);
    host.queue->advance(std::chrono::milliseconds(300));
    ASSERT_FALSE(host.model->components().empty());
    host.delivered.clear();

    // The emptied field reports typing: the empty list follows 200 ms later.
    QTest::mouseClick(host.field().clearButton(), Qt::LeftButton);
    host.queue->advance(std::chrono::milliseconds(250));
    EXPECT_TRUE(host.model->components().empty());
    EXPECT_TRUE(host.field().content().empty());
    ASSERT_FALSE(host.delivered.empty());
    EXPECT_TRUE(host.delivered.back().empty());

    // Escape clears as the button does.
    QTest::keyClicks(&host.field(), "Bodoni");
    QTest::keyClick(&host.field(), Qt::Key_Escape);
    EXPECT_TRUE(host.field().content().empty());
    EXPECT_TRUE(host.model->components().empty());
}

TEST(SearchController, ShotsOfTheFieldWithTokensAndSuggestions)
{
    for (const Theme* theme : {&Theme::day(), &Theme::night()}) {
        ThemeInForce inForce(*theme);
        SearchHost host;
        host.window.setAutoFillBackground(true);
        host.focus();
        QTest::keyClicks(&host.field(), "Garamond ");
        host.controller->addTagToken({Tag::custom("Serif"), Tag::inverse(Tag::active())});
        QTest::keyClicks(&host.field(), " #s");
        QApplication::processEvents();
        glyphora::testing::saveShot(host.window, theme == &Theme::day() ? QStringLiteral("SearchField-day")
                                                                         : QStringLiteral("SearchField-night"));
    }
}
