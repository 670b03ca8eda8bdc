// The title of the main window while nothing, files or fonts are dragged,
// the title item's reading of a tag title, and where sheets attach.

#include "LogFileCapture.h"
#include "foundation/Logger.h"
#include "window/MainViewTitle.h"
#include "window/SheetPlacement.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

TEST(MainViewTitle, AnImportDragWinsOverAFontDragWhichWinsOverTheScreensTitle)
{
    const Tag serif = Tag::custom("Serif");
    struct Case {
        const char* name;
        ImportDraggingType import;
        TagDraggingAction sink;
        std::optional<Tag> target;
        std::string title;
    };
    const Case cases[] = {
        {"nothing dragged", ImportDraggingType::none, TagDraggingAction::none, serif, "#glyphora/all"},
        {"files", ImportDraggingType::files, TagDraggingAction::regular, serif, "Drop to import fonts"},
        {"a folder", ImportDraggingType::folder, TagDraggingAction::none, std::nullopt, "Drop to import folder"},
        {"a backup", ImportDraggingType::backup, TagDraggingAction::regular, serif, "Drop to restore backup"},
        {"folders, whatever the sink", ImportDraggingType::folders, TagDraggingAction::collected,
         Tag::quickCollection(), "Drop to import folders"},
        {"fonts over a sink without target", ImportDraggingType::none, TagDraggingAction::regular, std::nullopt,
         "Drop here to attach tags"},
        {"collected fonts over the Quick Collection", ImportDraggingType::none, TagDraggingAction::collected,
         Tag::quickCollection(), "Drop here to clear collected fonts"},
        {"fonts over the Quick Collection", ImportDraggingType::none, TagDraggingAction::regular,
         Tag::quickCollection(), "Drop here to collect fonts"},
        {"fonts over a tag", ImportDraggingType::none, TagDraggingAction::regular, serif,
         "Drop here to add to " + serif.displayName()},
        {"tagged fonts over a tag", ImportDraggingType::none, TagDraggingAction::collected, serif,
         "Drop here to remove from " + serif.displayName()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((MainViewTitle{c.import, c.sink, c.target, "#glyphora/all"}.text()), c.title);
    }
}

TEST(MainViewTitle, ATitleBeginningWithAHashShowsTheTagIconBesideTheRest)
{
    EXPECT_EQ(TitleDisplay::of("#Serif"), (TitleDisplay{true, "Serif"}));
    EXPECT_EQ(TitleDisplay::of("#"), (TitleDisplay{true, ""}));
    EXPECT_EQ(TitleDisplay::of("Glyphora"), (TitleDisplay{false, "Glyphora"}));
    EXPECT_EQ(TitleDisplay::of("A #1"), (TitleDisplay{false, "A #1"}));
}

TEST(SheetPlacement, SheetsAttachOnTheToolbarsBottomEdge)
{
    const Rect proposed{{12, 700}, {300, 40}};
    EXPECT_EQ(SheetPlacement::sheetRect(proposed, 750, 80), (Rect{{12, 670}, {300, 0}}));
    // No toolbar offset given: the top edge of the content.
    EXPECT_EQ(SheetPlacement::sheetRect(proposed, 750, 0), (Rect{{12, 750}, {300, 0}}));

    Logger::resetForTesting();
    glyphora::testing::LogCapture log;
    EXPECT_EQ(SheetPlacement::sheetRect(proposed, std::nullopt, 80), proposed);
    EXPECT_EQ(log.count("Could not get window contentView"), 1u);
}

} // namespace
