#pragma once
// The sidebar's naming popovers: the new button's choice (Import Fonts or
// New Tag), the name of a new tag or subtag, the rename of a tag over its
// row, and the naming of a new tag for fonts dropped on the new-tag area.
// The popovers only collect the name: the coordinator makes or renames the
// tag, and a name it refuses shakes the popover, which stays open with the
// text as typed. One popover at a time; each opening builds a new one.
// Main thread.

#include "library/Tag.h"
#include "sidebar/NewTagDrop.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class PopoverController;

class TagNamingPopovers {
public:
    // Answers whether the popover may close: the typed name, or none when
    // the user dismissed the popover.
    using CreationCallback = std::function<bool(const std::optional<std::string>& name)>;

    // The popovers open at `newButton`, which outlives this object.
    explicit TagNamingPopovers(QWidget& newButton);
    ~TagNamingPopovers();

    std::weak_ptr<TagNamingDelegate> delegate;
    std::weak_ptr<DragRetaining> retainer;
    // The new button's Import Fonts.
    std::function<void()> onImportDirectory;
    // The loaded cell of an outline row; none outside the rows.
    std::function<QWidget*(int row)> tagCell;
    // Where in that widget the row's cell is, when it is not the whole widget.
    std::function<QRect(int row)> tagCellRect;

    void showNewPopover();
    // A subtag's field starts with the parent's id and "/".
    void showTagNamePopover(const std::optional<Tag>& parent, CreationCallback onCreate);
    // The standard callback: the coordinator makes the tag from the name.
    bool createTag(const std::optional<std::string>& name);
    // Only user-owned tags shown in a loaded cell are renamed.
    void beginRename(const Tag& tag, int row);
    // Names a tag for a drop on the new-tag area; the promise ends when the
    // popover does.
    DropResultPromise performDrop(DroppedItems items);

    // The popover open now, if any.
    PopoverController* popover() const;

private:
    PopoverController& open(QWidget* content);

    QWidget& newButton_;
    std::unique_ptr<PopoverController> popover_;
};

} // namespace glyphora
