#include "fileops/qt/DragPlace.h"

#include "platform/facilities/scripting/ExternalDragDestination.h"
#include "ui/drag/qt/DragWindows.h"

#include <variant>

namespace glyphora {

FontDragRules::Place dragPlace(ExternalDragDestination& classifier, QPoint screenPoint)
{
    const ExternalDragDestination::Destination found = classifier.destination(dragPoint(screenPoint));
    FontDragRules::Place place;
    if (std::holds_alternative<ExternalDragDestination::Intern>(found))
        place.destination = FontDragRules::Destination::intern;
    else if (std::holds_alternative<ExternalDragDestination::Finder>(found))
        place.destination = FontDragRules::Destination::finder;
    else if (std::holds_alternative<ExternalDragDestination::Unsupported>(found))
        place.destination = FontDragRules::Destination::unsupported;
    else {
        place.destination = FontDragRules::Destination::external;
        place.pid = std::get<ExternalDragDestination::Extern>(found).pid;
        for (const ExternalWindow& window : classifier.cachedWindows())
            if (window.pid == place.pid && window.owner) {
                place.owner = *window.owner;
                break;
            }
    }
    return place;
}

} // namespace glyphora
