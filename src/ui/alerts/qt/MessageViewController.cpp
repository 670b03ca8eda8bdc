#include "ui/alerts/qt/MessageViewController.h"

#include "ui/alerts/OverlayLayout.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/theme/Theme.h"
#include "ui/timing/TimedQueue.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/timing/qt/Animator.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/theme/qt/Skinnable.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

#include <cmath>

namespace glyphora {

namespace {

constexpr double fadeWithProgress = 0.3;
constexpr double fadeWithoutProgress = 0.2;
constexpr double fadeOutWithProgress = 0.4;
constexpr double barFade = 0.25;
constexpr int iconSide = 48;

// The panel: lays its parts out whenever its size changes.
class MessagePanelView final : public ContainerView {
public:
    explicit MessagePanelView(MessageViewController& controller) : controller_(controller) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        ContainerView::resizeEvent(event);
        controller_.layoutParts();
    }

private:
    MessageViewController& controller_;
};

void setTextColor(QLabel& label, const SRGBColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, toQColor(color));
    label.setPalette(palette);
}

Size sizeOf(const QSize& size) { return {static_cast<double>(size.width()), static_cast<double>(size.height())}; }

QRect toQRect(const Rect& rect)
{
    return QRect(static_cast<int>(std::lround(rect.origin.x)), static_cast<int>(std::lround(rect.origin.y)),
                 static_cast<int>(std::lround(rect.size.width)), static_cast<int>(std::lround(rect.size.height)));
}

} // namespace

// A progress bar drawn at an opacity of its own.
class FadingProgressBar final : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    double opacity() const { return opacity_; }
    void setOpacity(double opacity)
    {
        if (opacity == opacity_)
            return;
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (opacity_ <= 0)
            return;
        QStylePainter painter(this);
        painter.setOpacity(opacity_);
        QStyleOptionProgressBar option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_ProgressBar, option);
    }

private:
    double opacity_ = 0;
};

MessageViewController::MessageViewController(std::shared_ptr<TimedQueue> queue, RandomMessageProvider::Shuffle shuffle)
    : queue_(queue ? std::move(queue) : TimedQueue::main()),
      shuffle_(shuffle ? std::move(shuffle) : RandomMessageProvider::randomShuffle())
{
    view_ = new MessagePanelView(*this);
    titleField_ = new QLabel(QStringLiteral("Title"), view_);
    titleField_->setTextFormat(Qt::PlainText);
    titleField_->setAlignment(Qt::AlignCenter);
    QFont titleFont = titleField_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    titleField_->setFont(titleFont);
    messageField_ = new QLabel(QStringLiteral("Message"), view_);
    messageField_->setTextFormat(Qt::PlainText);
    messageField_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    messageField_->setWordWrap(true);
    image_ = new QLabel(view_);
    image_->setAlignment(Qt::AlignCenter);
    image_->setAcceptDrops(false);
    progressIndicator_ = new FadingProgressBar(view_);
    progressIndicator_->setRange(0, 0); // indeterminate until a fraction comes
    progressIndicator_->setTextVisible(false);
    progressIndicator_->setFixedHeight(6);
    panelOpacity_ = new QGraphicsOpacityEffect(view_);
    panelOpacity_->setOpacity(1);
    view_->setGraphicsEffect(panelOpacity_);
    panelFader_ = new Animator(this);
    barFader_ = new Animator(this);
    setMessageText(messageField_->text());
    applyTheme();
    // An open message (the "No Fonts" page) takes each new theme's colours.
    view_->installEventFilter(this);
}

MessageViewController::~MessageViewController()
{
    randomMessager_.reset();
    if (progressObservationToken_)
        progressObservationToken_->cancel();
    if (cover_)
        cover_->removeEventFilter(this);
    delete view_.data();
}

ContainerView* MessageViewController::view() const { return view_.data(); }

QProgressBar* MessageViewController::progressIndicator() const { return progressIndicator_; }

double MessageViewController::progressOpacity() const { return progressIndicator_->opacity(); }

double MessageViewController::opacity() const { return panelOpacity_->opacity(); }

bool MessageViewController::isMessageCollapsed() const { return messageField_->text().isEmpty(); }

MessageViewController::RevealPromise MessageViewController::show(const std::string& title,
                                                                const std::vector<std::string>& messages,
                                                                QWidget& host, QWidget* cover,
                                                                std::shared_ptr<ProgressObservable> progress)
{
    const bool wasOnScreen = view_->parentWidget() != nullptr;
    if (!wasOnScreen) {
        view_->setParent(&host);
        view_->show();
    }
    if (cover_ && cover_ != (cover ? cover : &host))
        cover_->removeEventFilter(this);
    cover_ = cover ? cover : &host;
    cover_->installEventFilter(this);
    pinToCover();
    view_->raise();

    titleField_->setText(toQString(title));
    if (messages.size() < 2) {
        messages_.clear();
        randomMessager_.reset();
        setMessageText(messages.empty() ? QString() : toQString(messages.front()));
    } else {
        messages_ = messages;
        // The provider shows the first shuffled message now; its timer holds
        // the controller only weakly.
        QPointer<MessageViewController> self(this);
        randomMessager_.reset();
        randomMessager_ = RandomMessageProvider::make(
            messages,
            [self](const std::string& message) {
                if (self)
                    self->setMessageText(toQString(message));
            },
            shuffle_, queue_);
    }

    const bool withProgress = progress != nullptr;
    if (progress)
        showProgress(std::move(progress));
    else
        hideProgress();

    RevealPromise reveal;
    revealPromise_ = reveal;
    if (!wasOnScreen)
        panelOpacity_->setOpacity(0);
    const double from = panelOpacity_->opacity();
    const double seconds = ReducedMotion::shared().duration(withProgress ? fadeWithProgress : fadeWithoutProgress);
    panelFader_->run(
        seconds, AnimationCurves::standard(),
        [this, from](double t) { panelOpacity_->setOpacity(from + (1 - from) * t); },
        [reveal] { reveal.fulfil(); });
    return reveal;
}

void MessageViewController::hide(bool immediately)
{
    // Off screen there is nothing to fade: the list and the grid hide the
    // panel at every list they show, and a fade of the panel off screen ran
    // the animation's frames for a fifth of a second after each letter typed.
    if (!view_ || !view_->parentWidget())
        return;
    const bool hadProgress = progressObservationToken_ != nullptr;
    // The hide belongs to the show that is current now.
    const RevealPromise setUpFor = revealPromise_;
    QPointer<MessageViewController> self(this);
    auto fadeOut = [self, hadProgress, setUpFor] {
        if (!self || !(self->revealPromise_ == setUpFor))
            return; // a newer show took over
        const double from = self->panelOpacity_->opacity();
        const double seconds = ReducedMotion::shared().duration(hadProgress ? fadeOutWithProgress : fadeWithoutProgress);
        MessageViewController* controller = self.data();
        controller->panelFader_->run(
            seconds, AnimationCurves::standard(),
            [controller, from](double t) { controller->panelOpacity_->setOpacity(from * (1 - t)); },
            [self, setUpFor] {
                if (!self || !(self->revealPromise_ == setUpFor))
                    return;
                self->hideProgress();
                self->randomMessager_.reset();
                if (self->cover_)
                    self->cover_->removeEventFilter(self.data());
                self->cover_ = nullptr;
                self->view_->hide();
                self->view_->setParent(nullptr);
            });
    };
    if (immediately || revealPromise_.isFulfilled())
        fadeOut();
    else
        revealPromise_.addCallback([fadeOut](const std::monostate&) { fadeOut(); });
}

void MessageViewController::showProgress(std::shared_ptr<ProgressObservable> progress)
{
    if (progressObservationToken_)
        progressObservationToken_->cancel();
    progressObservationToken_.reset();
    fadeProgressBar(1);
    if (!progress)
        return;
    QPointer<MessageViewController> self(this);
    progressObservationToken_ = progress->observe([self](float fraction) {
        if (self)
            self->setProgress(fraction);
    });
}

void MessageViewController::hideProgress()
{
    fadeProgressBar(0);
    if (progressObservationToken_)
        progressObservationToken_->cancel();
    progressObservationToken_.reset();
}

void MessageViewController::fadeProgressBar(double to)
{
    const double from = progressIndicator_->opacity();
    if (from == to && !barFader_->isRunning())
        return;
    barFader_->run(ReducedMotion::shared().duration(barFade), AnimationCurves::standard(),
                   [this, from, to](double t) { progressIndicator_->setOpacity(from + (to - from) * t); }, nullptr);
}

void MessageViewController::setProgress(float fraction)
{
    if (progressIndicator_->maximum() == 0)
        progressIndicator_->setRange(0, 100);
    // A fraction out of range (or not a number) shows as the nearest end.
    const double clamped = std::isfinite(fraction) ? std::clamp(static_cast<double>(fraction), 0.0, 1.0) : 0.0;
    progressIndicator_->setValue(static_cast<int>(std::lround(clamped * 100)));
}

void MessageViewController::applyTheme()
{
    const Theme& theme = Theme::current();
    view_->setColor(toQColor(theme.Base));
    setTextColor(*titleField_, theme.Title);
    setTextColor(*messageField_, theme.Label);
    const QIcon icon = QApplication::windowIcon();
    if (showImage && !icon.isNull())
        image_->setPixmap(icon.pixmap(iconSide, iconSide));
    else
        image_->setPixmap(QPixmap());
    layoutParts();
}

void MessageViewController::closeMessage()
{
    if (closeHandler)
        closeHandler();
}

void MessageViewController::setMessageText(const QString& text)
{
    messageField_->setText(text);
    messageField_->setVisible(!text.isEmpty());
    layoutParts();
}

void MessageViewController::layoutParts()
{
    if (!view_)
        return;
    const Size container = sizeOf(view_->size());
    panellayout::Parts parts;
    parts.image = image_->pixmap().isNull() ? Size{} : sizeOf(image_->pixmap().deviceIndependentSize().toSize());
    const double titleWidth = std::max(0.0, container.width - 32);
    parts.title = {std::min(titleWidth, static_cast<double>(titleField_->sizeHint().width())),
                   static_cast<double>(titleField_->sizeHint().height())};
    parts.messageEmpty = messageField_->text().isEmpty();
    if (!parts.messageEmpty) {
        // The text's own width, line by line: a wrapping label's size hint
        // is a guess that breaks short lines too.
        const QRect natural = messageField_->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000),
                                                                       Qt::AlignHCenter, messageField_->text());
        const int width = static_cast<int>(
            std::min({static_cast<double>(natural.width() + 2), std::max(0.0, container.width - 96),
                      panellayout::messageMaxWidth}));
        parts.message = {static_cast<double>(width), static_cast<double>(messageField_->heightForWidth(width))};
    }
    parts.progressHeight = progressIndicator_->height();
    const panellayout::Frames frames = panellayout::frames(container, parts);
    image_->setGeometry(toQRect(frames.image));
    titleField_->setGeometry(toQRect(frames.title));
    messageField_->setGeometry(toQRect(frames.message));
    progressIndicator_->setGeometry(toQRect(frames.progress));
}

void MessageViewController::pinToCover()
{
    QWidget* host = view_->parentWidget();
    if (!host || !cover_)
        return;
    const QPoint origin = cover_ == host ? QPoint(0, 0) : host->mapFromGlobal(cover_->mapToGlobal(QPoint(0, 0)));
    view_->setGeometry(QRect(origin, cover_->size()));
}

bool MessageViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cover_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        pinToCover();
    // The type first: the view's own events also come during its teardown,
    // when it may no longer be read as a ContainerView.
    if (event->type() == themeChangeEventType() && watched == view_.data())
        applyTheme();
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
