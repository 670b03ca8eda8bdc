#include "ui/alerts/qt/ModalController.h"

#include "base/dispatch/DispatchQueue.h"
#include "ui/alerts/OverlayLayout.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/theme/Theme.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/timing/qt/Animator.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace glyphora {

namespace {

constexpr double cardCornerRadius = 7;
// The card's shadow: black at 0.16, 35 below it, blurred over 35.
constexpr double shadowAlpha = 0.16;
constexpr double shadowOffset = 35;
constexpr double shadowBlur = 35;
constexpr int shadowSteps = 12;

void paintShadow(QPainter& painter, const QRectF& card, double strength)
{
    if (strength <= 0 || card.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF base = card.translated(0, shadowOffset);
    // Concentric rounded rectangles, each a little fainter: a cheap blur.
    for (int step = shadowSteps; step >= 1; --step) {
        const double grow = shadowBlur * step / shadowSteps - shadowBlur * 0.5;
        const double alpha = shadowAlpha * strength / shadowSteps * 0.5;
        painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha)));
        painter.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), cardCornerRadius + grow,
                                cardCornerRadius + grow);
    }
}

} // namespace

// The root: paints the card's shadow and keeps the card placed.
class ModalRootView final : public QWidget {
public:
    explicit ModalRootView(ModalController& controller) : controller_(controller) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        controller_.layoutCard();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF card = controller_.card_->geometry();
        const QPointF centre = card.center();
        QRectF moved(0, 0, card.width() * controller_.pictureScale_, card.height() * controller_.pictureScale_);
        moved.moveCenter(centre + QPointF(0, controller_.pictureDy_));
        paintShadow(painter, moved, controller_.progress_);
    }

private:
    ModalController& controller_;
};

namespace {

// Draws the card's picture while it moves; mouse events go through it.
class CardStage final : public QWidget {
public:
    CardStage(QWidget* parent, const QPixmap& picture, const double& scale, const double& dy, const double& opacity,
              QWidget& card)
        : QWidget(parent), picture_(picture), scale_(scale), dy_(dy), opacity_(opacity), card_(card)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (picture_.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(std::clamp(opacity_, 0.0, 1.0));
        const QRectF card = card_.geometry();
        QRectF target(0, 0, card.width() * scale_, card.height() * scale_);
        target.moveCenter(card.center() + QPointF(0, dy_));
        painter.drawPixmap(target, picture_, QRectF(picture_.rect()));
    }

private:
    const QPixmap& picture_;
    const double& scale_;
    const double& dy_;
    const double& opacity_;
    QWidget& card_;
};

} // namespace

ModalController::ModalController()
{
    auto* root = new ModalRootView(*this);
    view_ = root;
    overlay_ = new ContainerView(root);
    overlay_->setObjectName(QStringLiteral("Overlay"));
    overlay_->setColor(QColor(0, 0, 0, 0));
    card_ = new ContainerView(root);
    card_->setObjectName(QStringLiteral("ModalCard"));
    card_->setColor(toQColor(Theme::current().Base));
    card_->setCornerRadius(cardCornerRadius);
    auto* cardLayout = new QVBoxLayout(card_);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardOpacity_ = new QGraphicsOpacityEffect(card_);
    cardOpacity_->setOpacity(0);
    card_->setGraphicsEffect(cardOpacity_);
    stage_ = new CardStage(root, cardPicture_, pictureScale_, pictureDy_, progress_, *card_);
    stage_->hide();
    animator_ = new Animator(this);
}

ModalController::~ModalController()
{
    QObject::disconnect(focusFollower_);
    if (outsideEventListener_)
        qApp->removeEventFilter(this);
    if (host_)
        host_->removeEventFilter(this);
    delete view_.data();
}

QWidget* ModalController::view() const { return view_.data(); }

void ModalController::place(QWidget& host)
{
    if (host_)
        host_->removeEventFilter(this);
    host_ = &host;
    view_->setParent(&host);
    view_->setGeometry(host.rect());
    host.installEventFilter(this);
    view_->show();
    view_->raise();
}

void ModalController::setContentView(QWidget* content)
{
    if (content_ == content)
        return;
    if (content_) {
        content_->hide();
        content_->setParent(nullptr);
    }
    content_ = content;
    if (content) {
        content->setParent(card_);
        card_->layout()->addWidget(content);
        content->show();
    }
    layoutCard();
}

void ModalController::layoutCard()
{
    if (!view_)
        return;
    // The content's own wish, within the limits set on it.
    const QSize wish = content_ ? content_->sizeHint()
                                      .expandedTo(content_->minimumSizeHint())
                                      .expandedTo(content_->minimumSize())
                                      .boundedTo(content_->maximumSize())
                                : QSize();
    const Rect frame = modallayout::cardFrame(
        {static_cast<double>(view_->width()), static_cast<double>(view_->height())},
        {static_cast<double>(wish.width()), static_cast<double>(wish.height())}, centerMultiplier);
    overlay_->setGeometry(view_->rect());
    card_->setGeometry(QRectF(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height).toRect());
    stage_->setGeometry(view_->rect());
}

void ModalController::show()
{
    if (!isHidden_)
        return;
    isHidden_ = false;
    qApp->installEventFilter(this);
    outsideEventListener_ = true;
    focusFollower_ = connect(static_cast<QApplication*>(QCoreApplication::instance()), &QApplication::focusChanged,
                             this, &ModalController::focusMoved);
    view_->show();
    view_->raise();
    layoutCard();
    animate(true);
}

void ModalController::hide()
{
    if (isHidden_)
        return;
    isHidden_ = true;
    QObject::disconnect(focusFollower_);
    if (outsideEventListener_) {
        qApp->removeEventFilter(this);
        outsideEventListener_ = false;
    }
    if (auto before = beforeHide)
        before();
    animate(false);
}

void ModalController::setProgress(double progress, double offset)
{
    const modallayout::CardPose pose = modallayout::cardPose(progress, offset, modallayout::entryScale);
    progress_ = pose.opacity;
    pictureScale_ = pose.scale;
    pictureDy_ = pose.dy;
    QColor dim(0, 0, 0);
    dim.setAlphaF(static_cast<float>(std::clamp(Theme::current().overlayOpacity * progress, 0.0, 1.0)));
    overlay_->setColor(dim);
    stage_->update();
    view_->update();
}

void ModalController::animate(bool in)
{
    // The card moves as a picture; the live card shows once it rests.
    cardOpacity_->setEnabled(false);
    cardPicture_ = card_->grab();
    cardOpacity_->setEnabled(true);
    cardOpacity_->setOpacity(0);
    stage_->show();
    stage_->raise();

    const double offset = in ? entryOffset : exitOffset;
    const double seconds = ReducedMotion::shared().duration(modallayout::animationSeconds);
    QPointer<ModalController> self(this);
    animator_->run(
        seconds, AnimationCurves::entry(),
        [this, in, offset](double t) { setProgress(in ? t : 1 - t, offset); },
        [self, in] {
            if (!self)
                return;
            self->stage_->hide();
            self->cardPicture_ = QPixmap();
            if (in) {
                if (self->isHidden_)
                    return; // hidden meanwhile: the hide finishes the story
                self->cardOpacity_->setOpacity(1);
                if (auto afterShow = self->afterShow)
                    afterShow();
                return;
            }
            if (!self->isHidden_)
                return; // shown again meanwhile
            self->view_->hide();
            if (self->host_)
                self->host_->removeEventFilter(self.data());
            self->host_ = nullptr;
            self->view_->setParent(nullptr);
            // A copy: the owner may drop this controller, and with it the
            // closure, while the closure runs.
            if (auto afterHide = self->afterHide)
                afterHide();
        });
}

bool ModalController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_ && event->type() == QEvent::Resize && view_ && view_->parentWidget() == host_) {
        view_->setGeometry(host_->rect());
        return false;
    }
    if (!outsideEventListener_ || !watched->isWidgetType())
        return false;
    return filterOutsideEvent(*static_cast<QWidget*>(watched), *event);
}

bool ModalController::isInCard(const QWidget* widget) const
{
    return widget && (widget == card_ || card_->isAncestorOf(widget));
}

void ModalController::hideLater()
{
    QPointer<ModalController> self(this);
    DispatchQueue::main().async([self] {
        if (self)
            self->hide();
    });
}

void ModalController::focusMoved(QWidget* old, QWidget* now)
{
    if (isHidden_ || !view_ || !now || now->window() != view_->window())
        return;
    if (isInCard(old) && !isInCard(now))
        hideLater();
}

bool ModalController::filterOutsideEvent(QWidget& target, QEvent& event)
{
    const QEvent::Type type = event.type();
    // Escape that went up through the card's content untaken.
    if (type == QEvent::KeyPress && (&target == card_ || &target == content_.data())) {
        const auto& key = static_cast<QKeyEvent&>(event);
        if (key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            hideLater();
            return true;
        }
        return false;
    }
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool move = type == QEvent::MouseMove || type == QEvent::HoverMove || type == QEvent::HoverEnter ||
                      type == QEvent::Enter;
    if (!press && !move)
        return false;
    if (!view_ || target.window() != view_->window())
        return false;
    const QPoint global = static_cast<QSinglePointEvent&>(event).globalPosition().toPoint();
    const bool insideCard = card_->rect().contains(card_->mapFromGlobal(global));
    if (press) {
        // After the press has been delivered: the click still counts.
        if (!insideCard)
            hideLater();
        return false;
    }
    if (insideCard)
        return false;
    return overlay_->rect().contains(overlay_->mapFromGlobal(global));
}

} // namespace glyphora
