#pragma once
// The tray icon of background mode. A plain click shows or hides the main
// window: when the main window is the active window of an application on
// screen it closes, otherwise the application is brought forward. A right
// click, or a click with Ctrl or Alt held, offers only "Quit Glyphora". The
// icon carries the attention badges that AttentionManager asks for, painted
// into its image. Its mark is drawn for the panel's colour, with a thin halo
// of the opposite colour, so that it reads also on a panel that does not
// follow the desktop's appearance. Main thread only.

#include "foundation/AttentionManager.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace glyphora {

class StatusItem : public QObject, public AttentionManager::StatusButton {
    Q_OBJECT
public:
    struct Actions {
        // Brings the application forward with its main window.
        std::function<void()> activateApp;
        // The one quit request of the application.
        std::function<void()> quit;
    };

    // The icon's side in pixels; the badge is placed within it.
    static constexpr int iconSide = 22;

    // A shown tray icon, or null when the desktop has no system tray (the
    // caller then cannot offer background mode: nothing could reach the
    // application).
    static std::unique_ptr<StatusItem> make(Actions actions);

    // The icon without showing it; make() is the one to use.
    explicit StatusItem(Actions actions);
    ~StatusItem() override;

    QSystemTrayIcon& trayIcon() { return trayIcon_; }
    QMenu& menu() { return *menu_; }
    // The icon's image as the tray shows it, badges included.
    const QImage& iconImage() const { return iconImage_; }
    const std::vector<AttentionManager::Badge>& badges() const { return badges_; }

    // What a click does; `modifiers` are the keys held during it.
    void handleActivation(QSystemTrayIcon::ActivationReason reason, Qt::KeyboardModifiers modifiers);

    // AttentionManager::StatusButton
    double width() const override { return iconSide; }
    bool isRightToLeft() const override;
    void addBadge(const AttentionManager::Badge& badge) override;
    void removeBadges(const std::string& identifier) override;

    // Whether the panel the icon sits on is dark. The panel follows the
    // desktop, not the program's own theme: the owner tells the icon again at
    // every theme change. Light until told.
    void setPanelDark(bool dark);
    bool isPanelDark() const { return panelDark_; }
    // The mark's colour on the panel.
    QColor markColour() const;

private:
    void toggleMainWindow();
    void fillMenu();
    void repaintIcon();

    Actions actions_;
    QSystemTrayIcon trayIcon_;
    std::unique_ptr<QMenu> menu_;
    std::vector<AttentionManager::Badge> badges_;
    QImage iconImage_;
    bool panelDark_ = false;
};

} // namespace glyphora
