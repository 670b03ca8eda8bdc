#pragma once
// The centred panel that views lay over their content while something loads,
// while a search runs or when there is nothing to show: the program's icon, a
// title, a message line and an optional progress bar. With two messages or
// more the line shows them in a random order, the next every 2 seconds. The
// panel fades in and out (no time under reduced motion); show() answers a
// promise fulfilled when the fade-in has finished, and hide() without
// `immediately` waits for it.
//
// A hide whose fade-out ends after a newer show leaves the panel alone, so
// show, hide, show keeps the panel with the newest content. Main thread.

#include "foundation/CancellationToken.h"
#include "foundation/ProgressObservable.h"
#include "foundation/SimplePromise.h"
#include "ui/alerts/RandomMessageProvider.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QGraphicsOpacityEffect;
class QLabel;
class QProgressBar;
class QWidget;

namespace glyphora {

class Animator;
class ContainerView;
class FadingProgressBar;
class TimedQueue;

class MessageViewController : public QObject {
public:
    using RevealPromise = SimplePromise<>;

    // The rotation's timer runs on `queue` (the main queue by default);
    // `shuffle` orders the messages (randomly by default).
    explicit MessageViewController(std::shared_ptr<TimedQueue> queue = nullptr,
                                   RandomMessageProvider::Shuffle shuffle = nullptr);
    ~MessageViewController() override;

    // Whether the image shows the program's icon; read by applyTheme().
    bool showImage = true;
    // Run by closeMessage().
    std::function<void()> closeHandler;

    // Puts the panel into `host` (where it stays if it is already in a
    // view), over `cover` (the host when null), with the title, the messages
    // and, when given, the progress in the bar.
    RevealPromise show(const std::string& title, const std::vector<std::string>& messages, QWidget& host,
                       QWidget* cover = nullptr, std::shared_ptr<ProgressObservable> progress = nullptr);
    void hide(bool immediately = false);

    // Fades the bar in and follows the progress; replaces any earlier one.
    void showProgress(std::shared_ptr<ProgressObservable> progress);
    // Fades the bar out and stops following.
    void hideProgress();
    // 0 to 1: makes the bar determinate and shows fraction × 100.
    void setProgress(float fraction);
    // Colours from the current interface theme; hosts call it when the theme changes.
    void applyTheme();
    void closeMessage();

    // The panel; it leaves its host when a hide has finished.
    ContainerView* view() const;
    // The messages of the last show when there were two or more.
    const std::vector<std::string>& messages() const { return messages_; }
    const RevealPromise& revealPromise() const { return revealPromise_; }
    bool isRotating() const { return randomMessager_ != nullptr; }
    bool isFollowingProgress() const { return progressObservationToken_ != nullptr; }
    // Whether the bar sits right under the title (the message is empty).
    bool isMessageCollapsed() const;
    QLabel* titleField() const { return titleField_; }
    QLabel* messageField() const { return messageField_; }
    QLabel* imageView() const { return image_; }
    QProgressBar* progressIndicator() const;
    // The progress bar's opacity: 0 while no progress shows, 1 once it has faded in.
    double progressOpacity() const;
    // The panel's opacity now (0 to 1).
    double opacity() const;

    // Lays the parts out for the panel's size.
    void layoutParts();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMessageText(const QString& text);
    void pinToCover();
    void fadeProgressBar(double to);

    std::shared_ptr<TimedQueue> queue_;
    RandomMessageProvider::Shuffle shuffle_;
    QPointer<ContainerView> view_;
    QLabel* titleField_ = nullptr;
    QLabel* messageField_ = nullptr;
    QLabel* image_ = nullptr;
    // The bar fades by its own painting: an effect of its own inside the
    // panel's (which fades the panel) cannot draw, and Qt warns each time.
    FadingProgressBar* progressIndicator_ = nullptr;
    QGraphicsOpacityEffect* panelOpacity_ = nullptr;
    Animator* panelFader_ = nullptr;
    Animator* barFader_ = nullptr;
    QPointer<QWidget> cover_;

    std::vector<std::string> messages_;
    std::shared_ptr<RandomMessageProvider> randomMessager_;
    std::shared_ptr<CancelableToken> progressObservationToken_;
    RevealPromise revealPromise_ = RevealPromise::fulfilled();
};

} // namespace glyphora
