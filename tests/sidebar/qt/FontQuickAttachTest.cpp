// The font delegate's quick attach: the popover filled from the delegate, one
// request at a time, its change set written through the delegate.

#include "sidebar/qt/FontQuickAttach.h"

#include "sidebar/qt/TagAttachController.h"
#include "sidebar/qt/TagAttachPopoverController.h"

#include "../../fileops/FontLibraryFixture.h"

#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace glyphora;
using ::testing::ElementsAre;
using Kind = TagMenu::Origin::Kind;

namespace {

class FontQuickAttachTest : public glyphora::testing::FontLibraryFixture {
protected:
    QWidget window;
};

} // namespace

TEST_F(FontQuickAttachTest, QuickAttachFillsThePopoverAndWritesThroughTheDelegate)
{
    const auto a = font("a", "Sans", std::nullopt, {"Tag 10"});
    tag("tag 2");
    tag("Alpha");
    auto popover = quickAttach(delegate, {a}, {Kind::single, "a"});
    const TagAttachState& state = popover->controller()->state();
    EXPECT_THAT(state.availableTags, ElementsAre(Tag::custom("Alpha"), Tag::custom("tag 2"), Tag::custom("Tag 10")));
    EXPECT_EQ(state.originalTags, TagSet{Tag::custom("Tag 10")});
    EXPECT_FALSE(state.isTargetingMultiple);

    // A second request closes the first; then the second ends with changes.
    std::vector<std::size_t> firstEnded;
    popover->completionHandlers.push_back([&](const TagSet& changes) { firstEnded.push_back(changes.size()); });
    popover->show(QRect(0, 0, 10, 10), window, PopoverEdge::bottom);
    auto second = quickAttach(delegate, {a}, {Kind::single, "a"});
    EXPECT_THAT(firstEnded, ElementsAre(0u));
    EXPECT_TRUE(actions->requests.empty());
    for (const auto& handler : second->completionHandlers)
        handler({Tag::custom("Alpha")});
    EXPECT_THAT(actions->requests, ElementsAre("tag Alpha [a]"));
}
