#pragma once
// Draws the user's eye to the tray icon while something waits for them (an
// available update): a small red dot on the icon for as long as any attention
// notification is pending. The set of notifications is kept whether or not a
// tray icon exists; the icon shows the badge once it is made and refreshed.
//
// The tray icon is reached through StatusButton, which paints the badges it
// is given. Main thread only: the calls touch the tray icon.

#include "foundation/Geometry.h"

#include <functional>
#include <set>
#include <string>

namespace glyphora {

class AttentionManager {
public:
    enum class Notification {
        update, // an update is ready to be shown
    };

    // What the tray icon paints: a dot (a rounded square whose corner radius
    // is half its side) in the system's red.
    struct Badge {
        Rect frame; // in the icon's coordinates
        double cornerRadius = 0;
        std::string identifier;
        friend bool operator==(const Badge&, const Badge&) = default;
    };

    // The tray icon's button as the badge sees it.
    class StatusButton {
    public:
        virtual ~StatusButton() = default;
        virtual double width() const = 0;
        // Whether the application lays out right to left.
        virtual bool isRightToLeft() const = 0;
        virtual void addBadge(const Badge& badge) = 0;
        // Removes every badge whose identifier is `identifier`.
        virtual void removeBadges(const std::string& identifier) = 0;
    };
    // The tray icon's button, or null while there is no tray icon. The button
    // must stay valid until the next call of the getter.
    using StatusItemGetter = std::function<StatusButton*()>;

    // Marks the badges, so that removing them leaves the icon's other parts.
    static constexpr const char* statusItemBadgeIdentifier = "statusItemBadge";

    // With a getter that finds no tray icon and no notifications.
    AttentionManager();

    // The program's manager, made on first use; the application installs the
    // getter of its tray icon at launch.
    static AttentionManager& shared();

    void setStatusItemGetter(StatusItemGetter getter);
    const std::set<Notification>& notifications() const { return notifications_; }

    // Adds or removes the notification, then shows the badge while any
    // notification is pending and hides it otherwise.
    void setNotification(Notification notification, bool active);
    // The same showing or hiding without a change: called after the tray
    // icon was made or removed.
    void refresh();

    // Puts one fresh badge on the tray icon (removing any earlier one);
    // nothing without a tray icon.
    void showBadge();
    // Removes every badge from the tray icon; nothing without a tray icon.
    void hideBadge();

    // The badge's frame: 8 × 8 at y 2, centred 7 px right of the button's
    // horizontal centre, or 7 px left of it in a right-to-left layout.
    static Rect badgeFrame(double buttonWidth, bool rightToLeft);

private:
    StatusItemGetter statusItemGetter_;
    std::set<Notification> notifications_;
};

} // namespace glyphora
