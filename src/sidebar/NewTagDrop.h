#pragma once
// One drop on the sidebar's new-tag area: the dropped fonts or files wait
// while the user names the new tag in a popover; the drop happens onto the
// tag once it is made.
//
// The drop is finished exactly once, when the popover ends: its promise is
// fulfilled and the drag's files let go then. A name the tag storage refuses
// leaves both untouched, so the user can correct the name (the popover stays
// open) or dismiss the popover (generic, nothing made, nothing imported).
// An empty name with files drops them without a tag. Main thread.

#include "library/Tag.h"
#include "ui/drag/DropResult.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// What a drop carried, read from the drag before the drop returned.
struct DroppedItems {
    // Identifies the drag while its files are kept accessible.
    std::int64_t sequence = 0;
    std::vector<std::string> fontIDs;
    // Local files only.
    std::vector<std::filesystem::path> files;
};

// What the naming and the drop ask of the sidebar coordinator.
class TagNamingDelegate {
public:
    virtual ~TagNamingDelegate() = default;
    // The stored custom tag made from the name (found when it exists); none
    // when the tag storage refuses the name.
    virtual std::optional<Tag> createTag(const std::string& name) = 0;
    // Whether the rename was stored; when it was not, `refusal` says why, as
    // the user reads it (a tag of that name exists, say).
    virtual bool rename(const Tag& tag, const std::string& name, std::string& refusal) = 0;
    // Tags the dropped fonts, or imports the dropped files (with the tag when
    // there is one).
    virtual void performDrop(const DroppedItems& items, const std::optional<Tag>& tag, DragOperation operation) = 0;
};

// Keeps a drag's files accessible until it is let go (the import drop handler).
class DragRetaining {
public:
    virtual ~DragRetaining() = default;
    virtual void retainDrag(const DroppedItems& items) = 0;
    virtual void relinquishDrag(std::int64_t sequence) = 0;
};

class NewTagDrop {
public:
    // Retains the drag when both the coordinator and the retainer are there.
    NewTagDrop(std::weak_ptr<TagNamingDelegate> delegate, std::weak_ptr<DragRetaining> retainer, DroppedItems items);
    // A drop whose popover went away without an answer (closed by program)
    // ends as a dismissal.
    ~NewTagDrop();
    NewTagDrop(const NewTagDrop&) = delete;
    NewTagDrop& operator=(const NewTagDrop&) = delete;

    // Pending until the popover ends.
    DropResultPromise promise() const { return promise_; }

    // The popover's callback: the typed name, or none when the user dismissed
    // the popover. Answers whether the popover may close.
    bool nameChosen(const std::optional<std::string>& name);

    bool isFinished() const { return finished_; }

private:
    void finish(DragOperation operation);

    std::weak_ptr<TagNamingDelegate> delegate_;
    std::weak_ptr<DragRetaining> retainer_;
    DroppedItems items_;
    DropResultPromise promise_;
    bool retained_ = false;
    bool finished_ = false;
};

} // namespace glyphora
