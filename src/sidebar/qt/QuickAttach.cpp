#include "sidebar/qt/QuickAttach.h"

#include "library/FontTagSet.h"
#include "library/MainStorage.h"
#include "library/TagAccessor.h"
#include "library/TagAttacher.h"
#include "library/TagStorage.h"
#include "sidebar/qt/TagAttachController.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "ui/qt/UiText.h"
#include "ui/qt/QtConversions.h"

namespace glyphora {

QuickAttach::QuickAttach(const std::shared_ptr<MainStorage>& storage, std::function<std::vector<Tag>()> userTags)
    : storage_(storage), userTags_(std::move(userTags))
{
}

QuickAttach::~QuickAttach()
{
    if (current_)
        current_->close();
}

TagSet QuickAttach::commonTags(const std::vector<ManagedFont>& fonts)
{
    TagAttacher attacher;
    TagSet common;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        TagSet carried;
        for (Tag& tag : attacher.tags(fonts[i].id))
            if (tag.isUsableByUser() && tag.kind() != Tag::Kind::inverse)
                carried.insert(std::move(tag));
        if (i == 0)
            common = std::move(carried);
        else
            std::erase_if(common, [&](const Tag& tag) { return !carried.contains(tag); });
    }
    return common;
}

void QuickAttach::apply(const std::shared_ptr<MainStorage>& storage, const TagSet& changes,
                        const std::vector<ManagedFont>& fonts)
{
    for (const Tag& tag : changes) {
        if (const Tag* inner = tag.inner())
            FontTagSet(storage, *inner).remove(fonts);
        else
            FontTagSet(storage, tag).add(fonts);
    }
}

std::shared_ptr<TagAttachPopoverController> QuickAttach::quickAttach(const std::vector<ManagedFont>& fonts)
{
    if (current_)
        current_->close();
    current_.reset();
    if (fonts.empty())
        return nullptr;

    auto popover = std::make_shared<TagAttachPopoverController>();
    TagAttachController& editor = *popover->controller();
    editor.setName(fonts.size() == 1 ? fonts.front().name
                                     : toUtf8(uiText("tools.attach.fonts", "%d fonts", "Quick attach title for several fonts")
                                                  .replace(QStringLiteral("%d"), QString::number(fonts.size()))));
    if (userTags_)
        editor.state().availableTags = userTags_();
    else if (TagAccessor* accessor = TagAccessor::shared(); accessor && accessor->tagStorage())
        editor.state().availableTags = accessor->tagStorage()->getUserTags();
    editor.state().originalTags = commonTags(fonts);
    editor.state().attachedTags = editor.state().originalTags;
    editor.state().isTargetingMultiple = fonts.size() > 1;
    // Scoring the tags waits for no keystroke.
    editor.state().prepareForTyping();
    popover->completionHandlers.push_back([storage = storage_, fonts](const TagSet& changes) {
        if (auto held = storage.lock(); held && !changes.empty())
            apply(held, changes, fonts);
    });
    current_ = popover;
    return popover;
}

void QuickAttach::showTagAttach(const std::vector<ManagedFont>& fonts, QWidget& view, const QRect& rect,
                                PopoverEdge edge)
{
    if (auto popover = quickAttach(fonts))
        popover->show(rect, view, edge);
}

} // namespace glyphora
