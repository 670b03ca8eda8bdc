#include "window/qt/TitlebarManager.h"

#include "ui/frames/TitlebarLayout.h"
#include "window/qt/MainWindow.h"
#include "window/qt/TitleItem.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Label.h"
#include "ui/base/qt/UiText.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLayout>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>

namespace glyphora {

namespace {

constexpr int fadeDurationMs = 400;
// The strip's height: the top inset of the window's content, that of the
// newest desktop title bars.
constexpr int stripHeight = 40;

// A thin chevron pointing to the leading side: a template image, which the
// button tints in its colour of the moment at every paint.
QImage backArrow(bool rightToLeft)
{
    const int side = 16;
    QImage image(side * 2, side * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double tip = rightToLeft ? 10.5 : 5.5;
    const double tail = rightToLeft ? 5.5 : 10.5;
    painter.drawPolyline(QPolygonF({QPointF(tail, 3), QPointF(tip, 8), QPointF(tail, 13)}));
    painter.end();
    return image;
}

QEasingCurve fadeCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.39, 0.33), QPointF(0.34, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

TitlebarManager::TitlebarManager(MainWindow& window)
    : QObject(&window), window_(window), toolbar_(new QToolBar(&window)), strip_(new QWidget),
      backButton_(new ColorButton(strip_)), titleItem_(new TitleItem(strip_)),
      backOpacity_(new QGraphicsOpacityEffect(backButton_)),
      animationsEnabled_(QApplication::isEffectEnabled(Qt::UI_General))
{
    toolbar_->setObjectName(QStringLiteral("mainToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->toggleViewAction()->setVisible(false);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar_->setContentsMargins(0, 0, 0, 0);
    toolbar_->layout()->setContentsMargins(0, 0, 0, 0);
    toolbar_->layout()->setSpacing(0);
    strip_->setObjectName(QStringLiteral("titlebarStrip"));
    strip_->setFixedHeight(stripHeight);
    strip_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toolbar_->addWidget(strip_);
    window.addToolBar(Qt::TopToolBarArea, toolbar_);

    const bool rightToLeft = QApplication::layoutDirection() == Qt::RightToLeft;
    backButton_->setObjectName(QStringLiteral("back"));
    backButton_->setText(uiText("titlebar.back", "Back", "Back button text"));
    backButton_->setImage(backArrow(rightToLeft), true);
    backButton_->setImagePosition(ColorButton::ImagePosition::leading);
    backButton_->showState = false;
    backButton_->setBordered(true);
    backButton_->setPadding({-1, 4, -1, 4});
    // Borderless on the strip: border and fill in the base colour, the
    // title and chevron in the action colours.
    QPointer<ColorButton> skinned(backButton_);
    backButton_->setSkin([skinned](const Theme& theme) {
        if (!skinned)
            return;
        const QColor base = toQColor(theme.Base);
        ButtonStateValues<QColor> borders;
        borders.normal = borders.pressed = borders.disabled = base;
        skinned->setBorderColors(borders);
        ButtonStateValues<QColor> fills;
        fills.normal = fills.pressed = fills.active = base;
        skinned->setFillColors(fills);
        skinned->setNormalColor(toQColor(theme.Action));
        skinned->setPressedColor(toQColor(theme.ActionPressed));
        skinned->setDisabledImageColor(toQColor(theme.Action));
        skinned->update();
    });
    backButton_->applySkin();
    backButton_->setFocusPolicy(Qt::NoFocus);
    backButton_->adjustSize();
    backOpacity_->setOpacity(0);
    backButton_->setGraphicsEffect(backOpacity_);
    backButton_->hide();
    connect(backButton_, &QAbstractButton::clicked, this, [this] {
        if (onBack_)
            onBack_();
    });

    // Under the back button, which stays clickable.
    titleItem_->lower();
    setTitle(window.windowTitle());

    window.installEventFilter(this);
    strip_->installEventFilter(this);
    connect(&window, &MainWindow::fullScreenChanged, this, [this] { updateLayout(); });
    updateLayout();
}

TitlebarManager::~TitlebarManager()
{
    window_.removeEventFilter(this);
}

void TitlebarManager::updateItems()
{
    backButton_->applySkin();
    titleItem_->updateAppearance(Theme::current());
}

void TitlebarManager::setTitle(const QString& title)
{
    titleItem_->setTitle(title, RouteTransition::none);
    updateLayout();
}

QLabel& TitlebarManager::titleLabel() const
{
    return *titleItem_->titleLabel();
}

void TitlebarManager::setSidebarSize(double width)
{
    sidebarSize_ = width;
    updateLayout();
}

void TitlebarManager::updateLayout()
{
    const double padding = TitlebarLayout::backItemLeadingPadding(sidebarSize_, window_.isFullScreenState());
    const bool rightToLeft = QApplication::layoutDirection() == Qt::RightToLeft;
    const int backX = qRound(TitlebarLayout::K + padding);
    const int backY = (strip_->height() - backButton_->height()) / 2;
    // Leading is on the right in a right-to-left layout.
    backButton_->move(rightToLeft ? strip_->width() - backX - backButton_->width() : backX, backY);

    // The title's centre is given in window coordinates.
    const double centre = TitlebarLayout::titleCenterX(window_.width(), sidebarSize_, rightToLeft);
    titleItem_->setGeometry(strip_->rect());
    titleItem_->updateCenterConstraint(centre);
}

void TitlebarManager::setOnBack(std::function<void()> handler)
{
    onBack_ = std::move(handler);
    if (onBack_)
        backButton_->show();
    fadeBackButton(onBack_ ? 1.0 : 0.0);
}

void TitlebarManager::fadeBackButton(double target)
{
    const auto finish = [this] {
        if (!onBack_)
            backButton_->hide();
    };
    if (fade_)
        fade_->stop();
    // Already there (also when a fade was cut short at its target): no
    // animation, but a button left transparent is hidden, never clickable.
    if (qFuzzyCompare(backOpacity_->opacity() + 1, target + 1)) {
        finish();
        return;
    }
    if (!animationsEnabled_) {
        backOpacity_->setOpacity(target);
        finish();
        return;
    }
    auto* animation = new QPropertyAnimation(backOpacity_, "opacity", this);
    animation->setDuration(fadeDurationMs);
    animation->setEasingCurve(fadeCurve());
    animation->setEndValue(target);
    connect(animation, &QPropertyAnimation::finished, this, finish);
    fade_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TitlebarManager::setWindowActive(bool active)
{
    titleActive_ = active;
    titleItem_->setActive(active);
    titleItem_->updateAppearance(Theme::current());
    backButton_->setEnabled(active);
}

bool TitlebarManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_) {
        if (event->type() == QEvent::Resize)
            updateLayout();
        else if (event->type() == QEvent::ActivationChange)
            setWindowActive(window_.isActiveWindow());
    } else if (watched == strip_ && event->type() == QEvent::Resize) {
        updateLayout();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
