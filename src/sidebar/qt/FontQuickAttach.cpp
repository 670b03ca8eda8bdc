#include "sidebar/qt/FontQuickAttach.h"

#include "sidebar/qt/TagAttachController.h"
#include "sidebar/qt/TagAttachPopoverController.h"

namespace glyphora {

namespace {

// The popover of the latest quick-attach request; one at a time.
std::shared_ptr<TagAttachPopoverController>& currentQuickAttach()
{
    static std::shared_ptr<TagAttachPopoverController> current;
    return current;
}

} // namespace

std::shared_ptr<TagAttachPopoverController> quickAttach(const std::shared_ptr<FontDelegate>& delegate,
                                                        const std::vector<ManagedFont>& fonts,
                                                        const FontDelegate::Origin& origin)
{
    auto& current = currentQuickAttach();
    if (current)
        current->close();
    const auto setup = delegate->quickAttachSetup(fonts, origin);
    auto popover = std::make_shared<TagAttachPopoverController>();
    TagAttachController& editor = *popover->controller();
    editor.setName(setup.title);
    TagAttachState& state = editor.state();
    state.availableTags = setup.offered;
    state.originalTags = setup.ticked;
    state.attachedTags = setup.ticked;
    state.isTargetingMultiple = setup.targetsMultiple;
    // Scoring the tags waits for no keystroke.
    state.prepareForTyping();
    std::weak_ptr<FontDelegate> weak = delegate;
    popover->completionHandlers.insert(popover->completionHandlers.begin(), [weak, fonts](const TagSet& changes) {
        if (auto held = weak.lock())
            held->finishQuickAttach(fonts, changes);
    });
    current = popover;
    return popover;
}

void showQuickAttach(const std::shared_ptr<FontDelegate>& delegate, const std::vector<ManagedFont>& fonts,
                     const FontDelegate::Origin& origin, QWidget& view, const QRect& rect)
{
    quickAttach(delegate, fonts, origin)->show(rect, view, PopoverEdge::bottom);
}

} // namespace glyphora
