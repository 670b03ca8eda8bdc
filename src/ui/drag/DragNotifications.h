#pragma once
// The three notifications with which the font drag source announces its
// drags on the default notification centre, with the source as sender:
// "dragStarted" and "dragStopped" carry the session number under
// "sessionKey", "dragMoved" the pointer's screen position under "pointKey"
// (its x and y under "pointKey.x" and "pointKey.y"). Posted and delivered on
// the main thread.

#include "foundation/Geometry.h"
#include "base/notify/NotificationCenter.h"

#include <cstdint>
#include <optional>
#include <string>

namespace glyphora::DragNotifications {

extern const std::string dragStarted;
extern const std::string dragMoved;
extern const std::string dragStopped;
extern const std::string sessionKey;
extern const std::string pointKey;

void postStarted(const void* source, std::int64_t session, NotificationCenter& center = NotificationCenter::defaultCenter());
void postMoved(const void* source, Point screenPoint, NotificationCenter& center = NotificationCenter::defaultCenter());
void postStopped(const void* source, std::int64_t session, NotificationCenter& center = NotificationCenter::defaultCenter());

// What the notifications carry; none when the value is missing.
std::optional<std::int64_t> session(const Notification& notification);
std::optional<Point> point(const Notification& notification);

} // namespace glyphora::DragNotifications
