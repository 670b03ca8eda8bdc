#include "window/qt/StatusItem.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "window/qt/ApplicationWindows.h"
#include "window/qt/MainWindow.h"
#include "ui/theme/qt/LegibleColours.h"
#include "ui/base/qt/UiText.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace glyphora {

namespace {

// The system's red, as the badge of other desktop programs shows it.
const QColor badgeColour(255, 59, 48);

// The panels' own colours, light and dark, that the mark must read on.
const QColor lightPanel(246, 246, 246);
const QColor darkPanel(36, 36, 38);

// The program's mark in the tray: a bold "G" in the panel's text colour over
// a halo of the other.
QImage baseIcon(const QColor& mark, const QColor& halo)
{
    QImage image(StatusItem::iconSide, StatusItem::iconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPixelSize(StatusItem::iconSide - 6);
    QPainterPath glyph;
    glyph.addText(0, 0, font, QStringLiteral("G"));
    const QRectF bounds = glyph.boundingRect();
    glyph.translate(QRectF(image.rect()).center() - bounds.center());
    QColor faint = halo;
    faint.setAlphaF(0.6f);
    painter.strokePath(glyph, QPen(faint, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(glyph, mark);
    return image;
}

} // namespace

std::unique_ptr<StatusItem> StatusItem::make(Actions actions)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Support::logger().warning({"No system tray: no tray icon"});
        return nullptr;
    }
    auto item = std::make_unique<StatusItem>(std::move(actions));
    item->trayIcon_.show();
    return item;
}

StatusItem::StatusItem(Actions actions) : actions_(std::move(actions)), menu_(std::make_unique<QMenu>())
{
    trayIcon_.setToolTip(QStringLiteral("Glyphora"));
    trayIcon_.setContextMenu(menu_.get());
    connect(menu_.get(), &QMenu::aboutToShow, this, &StatusItem::fillMenu);
    connect(&trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        handleActivation(reason, QGuiApplication::queryKeyboardModifiers());
    });
    fillMenu();
    repaintIcon();
}

StatusItem::~StatusItem()
{
    trayIcon_.hide();
}

bool StatusItem::isRightToLeft() const
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

void StatusItem::handleActivation(QSystemTrayIcon::ActivationReason reason, Qt::KeyboardModifiers modifiers)
{
    // The tray shows the context menu by itself on a right click.
    if (reason == QSystemTrayIcon::Context)
        return;
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) {
        const QRect place = trayIcon_.geometry();
        menu_->popup(place.isValid() ? place.bottomLeft() : QCursor::pos());
        return;
    }
    toggleMainWindow();
}

void StatusItem::toggleMainWindow()
{
    MainWindow* window = MainWindow::current();
    if (window && window->isActiveWindow() && !applicationIsHidden()) {
        window->close();
        return;
    }
    if (actions_.activateApp)
        actions_.activateApp();
}

void StatusItem::fillMenu()
{
    // Rebuilt at every opening; it only ever offers Quit.
    menu_->clear();
    QAction* quit =
        menu_->addAction(uiText("app.quit", "Quit Glyphora", "Quit app action on status bar item"));
    connect(quit, &QAction::triggered, this, [this] {
        if (actions_.quit)
            actions_.quit();
    });
}

void StatusItem::addBadge(const AttentionManager::Badge& badge)
{
    badges_.push_back(badge);
    repaintIcon();
}

void StatusItem::removeBadges(const std::string& identifier)
{
    std::erase_if(badges_, [&](const AttentionManager::Badge& badge) { return badge.identifier == identifier; });
    repaintIcon();
}

void StatusItem::setPanelDark(bool dark)
{
    if (dark == panelDark_)
        return;
    panelDark_ = dark;
    repaintIcon();
}

QColor StatusItem::markColour() const
{
    // The desktop's own text colour for the panel, made legible on it.
    return panelDark_ ? legibleOn(QColor(236, 236, 236), darkPanel) : legibleOn(QColor(28, 28, 30), lightPanel);
}

void StatusItem::repaintIcon()
{
    QImage image = baseIcon(markColour(), panelDark_ ? darkPanel : lightPanel);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeColour);
    for (const AttentionManager::Badge& badge : badges_) {
        const QRectF frame(badge.frame.origin.x, badge.frame.origin.y, badge.frame.size.width,
                           badge.frame.size.height);
        // A clear ring keeps the dot apart from the mark below it.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.drawRoundedRect(frame.adjusted(-1, -1, 1, 1), badge.cornerRadius + 1, badge.cornerRadius + 1);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawRoundedRect(frame, badge.cornerRadius, badge.cornerRadius);
    }
    painter.end();
    iconImage_ = image;
    trayIcon_.setIcon(QIcon(QPixmap::fromImage(iconImage_)));
}

} // namespace glyphora
