#include "foundation/AttentionManager.h"

namespace glyphora {

namespace {
constexpr double badgeSide = 8.0;
constexpr double badgeOffset = 7.0;
constexpr double badgeTop = 2.0;
} // namespace

AttentionManager::AttentionManager() : statusItemGetter_([]() -> StatusButton* { return nullptr; }) {}

AttentionManager& AttentionManager::shared()
{
    static AttentionManager manager;
    return manager;
}

void AttentionManager::setStatusItemGetter(StatusItemGetter getter)
{
    statusItemGetter_ = std::move(getter);
}

void AttentionManager::setNotification(Notification notification, bool active)
{
    if (active)
        notifications_.insert(notification);
    else
        notifications_.erase(notification);
    refresh();
}

void AttentionManager::refresh()
{
    if (notifications_.empty())
        hideBadge();
    else
        showBadge();
}

void AttentionManager::showBadge()
{
    StatusButton* button = statusItemGetter_ ? statusItemGetter_() : nullptr;
    if (!button)
        return;
    Badge badge{badgeFrame(button->width(), button->isRightToLeft()), badgeSide / 2, statusItemBadgeIdentifier};
    hideBadge();
    button->addBadge(badge);
}

void AttentionManager::hideBadge()
{
    if (StatusButton* button = statusItemGetter_ ? statusItemGetter_() : nullptr)
        button->removeBadges(statusItemBadgeIdentifier);
}

Rect AttentionManager::badgeFrame(double buttonWidth, bool rightToLeft)
{
    const double offset = rightToLeft ? -badgeOffset : badgeOffset;
    return Rect{Point{(buttonWidth - badgeSide) * 0.5 + offset, badgeTop}, Size{badgeSide, badgeSide}};
}

} // namespace glyphora
