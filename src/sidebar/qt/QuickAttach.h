#pragma once
// The quick-attach request of the font actions: one popover at a time, for
// the fonts given, offering the user's tags and starting from the tags that
// every one of the fonts carries. When the edit ends with changes, they are
// written: a tag in the change set is attached to every font, an inverse
// tag detaches its tag from every font.
//
// showTagAttach() is the hook the menus and the font lists call; it opens
// the popover beside a rectangle of a view. Main thread only.

#include "sidebar/TagAttachState.h"
#include "storage/ManagedFont.h"
#include "ui/PopoverPlacement.h"

#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace glyphora {

class MainStorage;
class TagAttachPopoverController;

class QuickAttach {
public:
    // `userTags` lists the tags to offer, in their order; none: the stored
    // user tags of the shared tag accessor. The storage is held weakly.
    explicit QuickAttach(const std::shared_ptr<MainStorage>& storage,
                         std::function<std::vector<Tag>()> userTags = {});
    ~QuickAttach();

    // Ends the previous request (its edit without changes), then makes and
    // fills a popover for the fonts, ready to show. None without fonts.
    std::shared_ptr<TagAttachPopoverController> quickAttach(const std::vector<ManagedFont>& fonts);
    // quickAttach() shown beside `rect` of `view`.
    void showTagAttach(const std::vector<ManagedFont>& fonts, QWidget& view, const QRect& rect,
                       PopoverEdge edge = PopoverEdge::bottom);

    // Writes a change set to the fonts.
    static void apply(const std::shared_ptr<MainStorage>& storage, const TagSet& changes,
                      const std::vector<ManagedFont>& fonts);
    // The user's tags that every one of the fonts carries.
    static TagSet commonTags(const std::vector<ManagedFont>& fonts);

    const std::shared_ptr<TagAttachPopoverController>& current() const { return current_; }

private:
    std::weak_ptr<MainStorage> storage_;
    std::function<std::vector<Tag>()> userTags_;
    std::shared_ptr<TagAttachPopoverController> current_;
};

} // namespace glyphora
