#include "app/DragTracker.h"

#include "library/FontKeysTags.h"
#include "library/TagStorage.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagRepo.h"
#include "ui/drag/DragNotifications.h"

#include <cmath>
#include <string>
#include <unordered_set>

namespace glyphora {

DragTracker::DragTracker(Services services) : services_(std::move(services)) {}

void DragTracker::openSidebarForDrag()
{
    auto& views = *services_.views;
    views.setGestureEnabled(false);
    // A callback stored by an earlier opening is replaced, not called: the
    // sidebar is open already and one closing is enough.
    resetSidebar_ = views.expandSidebar();
}

void DragTracker::dragStarted(const Notification& notification)
{
    const auto session = DragNotifications::session(notification);
    if (!session || !services_.views)
        return;
    if (services_.prefs && services_.prefs->boolValue(Preferences::autoExpandSidebar()))
        openSidebarForDrag();

    // Keys only: a drag may carry thousands of fonts, and neither the marks
    // nor the sink's state needs their records.
    FontKeys fonts;
    if (services_.draggedFontIDs && services_.fontRepo)
        fonts = services_.fontRepo->keys(services_.draggedFontIDs(*session));
    services_.views->updateDragFeedback(fonts);
    const TagDraggingAction state = services_.tagStorage
                                    ? sinkState(fonts, services_.views->sinkTargetTag(), *services_.tagStorage)
                                    : TagDraggingAction::regular;
    services_.views->setSinkState(state);
}

void DragTracker::dragMoved(const Notification& notification)
{
    const auto point = DragNotifications::point(notification);
    if (!point || !services_.views)
        return;
    auto& views = *services_.views;
    const auto x = views.windowX(*point);
    if (!x)
        return;
    if (!views.isSidebarCollapsed() || resetSidebar_)
        return;
    const double fromLeadingEdge = views.isRightToLeft() ? std::abs(views.windowWidth() - *x) : *x;
    if (fromLeadingEdge < sidebarEdgeDistance)
        openSidebarForDrag();
}

void DragTracker::dragStopped(const Notification&)
{
    if (!services_.views)
        return;
    if (resetSidebar_) {
        std::weak_ptr<bool> alive = alive_;
        std::weak_ptr<DragTrackingViews> weakViews = services_.views;
        Preferences* prefs = services_.prefs;
        auto reset = std::move(resetSidebar_);
        resetSidebar_ = nullptr;
        reset([alive, weakViews, prefs] {
            auto views = weakViews.lock();
            if (alive.expired() || !views)
                return;
            // Turning the gesture off again also cancels a swipe begun meanwhile.
            views->setGestureEnabled(prefs ? prefs->boolValue(Preferences::gestureExpandSidebar()) : true);
        });
    }
    services_.views->setSinkState(TagDraggingAction::none);
    services_.views->endDragFeedback();
}

TagDraggingAction DragTracker::sinkState(const FontKeys& fonts, const std::optional<Tag>& target,
                                         TagStorage& tagStorage)
{
    if (!target || fonts.empty())
        return TagDraggingAction::regular;
    Database& database = *tagStorage.repo()->db();
    if (target->kind() == Tag::Kind::quickCollection) {
        const auto first = fonts.first ? database.object<ManagedFont>(*fonts.first) : std::nullopt;
        return first && tagStorage.font(*first, *target) ? TagDraggingAction::collected : TagDraggingAction::regular;
    }

    // One count over the dragged fonts rather than a read per font: a drag
    // may carry thousands. A tag with a stored record is carried by the fonts
    // linked to that record, counted in one grouped read of the links; any
    // other by its predicate. Fonts deleted meanwhile are not counted, so
    // they carry nothing.
    return tagsCarriedByAll(fonts, {*target}, tagStorage).contains(*target) ? TagDraggingAction::collected
                                                                             : TagDraggingAction::regular;
}

} // namespace glyphora
