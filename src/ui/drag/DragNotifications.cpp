#include "ui/drag/DragNotifications.h"

namespace glyphora::DragNotifications {

const std::string dragStarted = "dragStarted";
const std::string dragMoved = "dragMoved";
const std::string dragStopped = "dragStopped";
const std::string sessionKey = "sessionKey";
const std::string pointKey = "pointKey";

namespace {

const std::string pointXKey = pointKey + ".x";
const std::string pointYKey = pointKey + ".y";

template <typename T>
std::optional<T> valueOf(const Notification& notification, const std::string& key)
{
    const auto found = notification.userInfo.find(key);
    if (found == notification.userInfo.end())
        return std::nullopt;
    if (const T* value = std::get_if<T>(&found->second))
        return *value;
    return std::nullopt;
}

} // namespace

void postStarted(const void* source, std::int64_t session, NotificationCenter& center)
{
    center.post(dragStarted, source, {{sessionKey, session}});
}

void postMoved(const void* source, Point screenPoint, NotificationCenter& center)
{
    center.post(dragMoved, source, {{pointXKey, screenPoint.x}, {pointYKey, screenPoint.y}});
}

void postStopped(const void* source, std::int64_t session, NotificationCenter& center)
{
    center.post(dragStopped, source, {{sessionKey, session}});
}

std::optional<std::int64_t> session(const Notification& notification)
{
    return valueOf<std::int64_t>(notification, sessionKey);
}

std::optional<Point> point(const Notification& notification)
{
    const auto x = valueOf<double>(notification, pointXKey);
    const auto y = valueOf<double>(notification, pointYKey);
    if (!x || !y)
        return std::nullopt;
    return Point{*x, *y};
}

} // namespace glyphora::DragNotifications
