#include "ui/theme/qt/QtAppearanceSource.h"

#include "ui/theme/qt/PortalSetting.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>

namespace glyphora {

namespace {

bool isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

// The portal's value: 0 no preference, 1 prefer dark, 2 prefer light.
std::optional<uint> schemeFromVariant(const QVariant& value)
{
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || scheme > 2)
        return std::nullopt;
    return scheme;
}

QPalette fixedDarkPalette()
{
    QPalette p;
    const QColor window(45, 45, 48), base(30, 30, 32), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(60, 60, 64));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(80, 80, 84));
    p.setColor(QPalette::Midlight, QColor(70, 70, 74));
    p.setColor(QPalette::Mid, QColor(50, 50, 54));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(90, 160, 240));
    p.setColor(QPalette::LinkVisited, QColor(170, 130, 230));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    return p;
}

} // namespace

QtAppearanceSource::QtAppearanceSource(QDBusConnection bus)
    : portal_(nullptr), desktopPalette_(QApplication::palette())
{
    qApp->installEventFilter(this);
    portal_ = new PortalSetting(std::move(bus), QStringLiteral("org.freedesktop.appearance"),
                                QStringLiteral("color-scheme"),
                                [this](const std::optional<QVariant>& value) { portalAnswered(value); }, this);
    followDesktopPalette();
}

QtAppearanceSource::~QtAppearanceSource() = default;

bool QtAppearanceSource::hasPortalAnswered() const
{
    return portal_->hasAnswered();
}

DesktopAppearance QtAppearanceSource::desktopAppearance() const
{
    if (const auto forced = appearanceOverride())
        return {*forced == Appearance::dark, appearanceOverrideText(*forced)};
    if (portalScheme_ && *portalScheme_ != 0)
        return {*portalScheme_ == 1, *portalScheme_ == 1 ? "prefer-dark" : "prefer-light"};
    return {isDarkPalette(desktopPalette_), portalScheme_ ? "default" : ""};
}

std::optional<Appearance> QtAppearanceSource::applicationAppearance() const
{
    return own_;
}

QPalette QtAppearanceSource::palette(Appearance appearance) const
{
    const bool dark = appearance == Appearance::dark;
    if (isDarkPalette(desktopPalette_) == dark)
        return desktopPalette_;
    if (dark)
        return fixedDarkPalette();
    return QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
}

void QtAppearanceSource::setApplicationAppearance(std::optional<Appearance> appearance)
{
    if (appearance == own_)
        return;
    own_ = appearance;
    if (own_)
        applyPalette(palette(*own_));
    else
        followDesktopPalette();
}

void QtAppearanceSource::followDesktopPalette()
{
    if (own_)
        return;
    const QPalette wanted = palette(desktopAppearance().dark ? Appearance::dark : Appearance::light);
    if (wanted != QApplication::palette())
        applyPalette(wanted);
}

void QtAppearanceSource::applyPalette(const QPalette& palette)
{
    settingPalette_ = true;
    QApplication::setPalette(palette);
    settingPalette_ = false;
}

SimpleNotifier<Void>::SubscriptionPtr QtAppearanceSource::observeDesktop(std::function<void()> onChange)
{
    return notifier_.subscribe([onChange = std::move(onChange)](const Void&) { onChange(); });
}

bool QtAppearanceSource::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application, which sees every object's events:
    // only the application's own palette change counts, and only one the
    // desktop made.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange && !settingPalette_) {
        desktopPalette_ = QApplication::palette();
        // Keep the application's own appearance, or the desktop's stated
        // one, over the desktop's palette.
        if (own_)
            applyPalette(palette(*own_));
        else
            followDesktopPalette();
        // With a portal preference the palette does not decide the appearance.
        if (!portalScheme_ || *portalScheme_ == 0)
            notifier_.notify();
    }
    return QObject::eventFilter(watched, event);
}

void QtAppearanceSource::portalAnswered(const std::optional<QVariant>& value)
{
    const auto scheme = value ? schemeFromVariant(*value) : std::nullopt;
    // No answer leaves the palette in charge, as before the portal answered.
    if (!scheme || portalScheme_ == scheme)
        return;
    portalScheme_ = scheme;
    followDesktopPalette();
    notifier_.notify();
}

} // namespace glyphora
