#pragma once
// The main window's part in a font drag: while fonts are dragged out of a
// list, the collapsed sidebar opens (at once with "autoExpandSidebar", or
// when the pointer comes closer than sidebarEdgeDistance to the window's
// leading edge), the sidebar marks the tag rows the fonts share, and the
// toolbar's drop sink shows whether a drop would attach its tag (regular) or
// find every font carrying it already (collected). When the drag ends, a
// sidebar the drag opened closes again, the sink goes back to none and the
// marks are cleared; a sidebar that was open before is never closed.
//
// The coordinator feeds it the three drag notifications (ui/drag/DragNotifications.h).
// A notification without its value, or with a value of another kind, is
// ignored. Main thread only.

#include "foundation/Geometry.h"
#include "foundation/Preferences.h"
#include "library/Tag.h"
#include "base/notify/NotificationCenter.h"
#include "storage/repos/FontKeys.h"
#include "window/MainViewTitle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class TagStorage;
class FontRepo;

// What the tracking drives in the main window. Main thread only.
class DragTrackingViews {
public:
    using Completion = std::function<void()>;
    // Closes the sidebar again (back to the width it had), then runs the completion.
    using Restore = std::function<void(Completion)>;

    virtual ~DragTrackingViews() = default;

    // --- The split view
    virtual bool isGestureEnabled() const = 0;
    // Turning the gesture off also cancels a swipe in progress.
    virtual void setGestureEnabled(bool enabled) = 0;
    // Whether the sidebar is closed now (its width is 0).
    virtual bool isSidebarCollapsed() const = 0;
    // Opens the sidebar to the user's width.
    virtual Restore expandSidebar() = 0;

    // --- The main window
    // The screen point's x in the window's coordinates; none without a main window.
    virtual std::optional<double> windowX(Point screenPoint) const = 0;
    virtual double windowWidth() const = 0;
    virtual bool isRightToLeft() const = 0;

    // --- The toolbar's drop sink and the title naming its state
    virtual std::optional<Tag> sinkTargetTag() const = 0;
    // Stores the state and shows it in the title of the top screen.
    virtual void setSinkState(TagDraggingAction state) = 0;

    // --- The sidebar's marks
    virtual void updateDragFeedback(const FontKeys& fonts) = 0;
    virtual void endDragFeedback() = 0;
};

class DragTracker {
public:
    // The sidebar opens when the pointer is closer than this to the leading edge.
    static constexpr double sidebarEdgeDistance = 60.0;

    struct Services {
        std::shared_ptr<DragTrackingViews> views;
        // The font ids on the drag session's pasteboard; empty when the
        // session is unknown or carries none.
        std::function<std::vector<std::string>(std::int64_t session)> draggedFontIDs;
        std::shared_ptr<FontRepo> fontRepo;
        std::shared_ptr<TagStorage> tagStorage;
        Preferences* prefs = nullptr;
    };

    explicit DragTracker(Services services);

    void dragStarted(const Notification& notification);
    void dragMoved(const Notification& notification);
    void dragStopped(const Notification& notification);

    // Present exactly while a drag has opened the sidebar.
    bool hasResetSidebar() const { return static_cast<bool>(resetSidebar_); }

    // The sink's state for the dragged fonts and its target tag: regular
    // without target; for the Quick Collection the first font alone decides;
    // for any other tag, collected only when every font carries it. Only the
    // first font's record is read, and only for the Quick Collection.
    static TagDraggingAction sinkState(const FontKeys& fonts, const std::optional<Tag>& target,
                                       TagStorage& tagStorage);

private:
    void openSidebarForDrag();

    Services services_;
    DragTrackingViews::Restore resetSidebar_;
    // Outlives every completion handed to the split view: a completion that
    // runs after the tracker went does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace glyphora
