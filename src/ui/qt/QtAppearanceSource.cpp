#include "ui/qt/QtAppearanceSource.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusReply>
#include <QEvent>
#include <QStyle>

namespace glyphora {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// A portal that does not answer within this does not hold up the start.
constexpr int portalTimeoutMs = 1000;

bool isDarkPalette(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

// Read wraps its value in one more variant than ReadOne; unwrap all of them.
std::optional<uint> schemeFromVariant(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok || scheme > 2)
        return std::nullopt;
    return scheme;
}

std::optional<uint> readPortalScheme(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, method);
        call << appearanceGroup << colorSchemeKey;
        const QDBusMessage reply = bus.call(call, QDBus::Block, portalTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return schemeFromVariant(reply.arguments().constFirst());
    }
    return std::nullopt;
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
    : bus_(std::move(bus)), desktopPalette_(QApplication::palette())
{
    portalScheme_ = readPortalScheme(bus_);
    if (portalScheme_)
        bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    qApp->installEventFilter(this);
}

QtAppearanceSource::~QtAppearanceSource()
{
    if (portalScheme_)
        bus_.disconnect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

DesktopAppearance QtAppearanceSource::desktopAppearance() const
{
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
    applyPalette(appearance ? palette(*appearance) : desktopPalette_);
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
        // Keep the application's own appearance over the desktop's palette.
        if (own_)
            applyPalette(palette(*own_));
        // With a portal preference the palette does not decide the appearance.
        if (!portalScheme_ || *portalScheme_ == 0)
            notifier_.notify();
    }
    return QObject::eventFilter(watched, event);
}

void QtAppearanceSource::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != appearanceGroup || key != colorSchemeKey)
        return;
    if (auto scheme = schemeFromVariant(value.variant()))
        setPortalScheme(*scheme);
}

void QtAppearanceSource::setPortalScheme(uint scheme)
{
    if (portalScheme_ == scheme)
        return;
    portalScheme_ = scheme;
    notifier_.notify();
}

} // namespace glyphora
