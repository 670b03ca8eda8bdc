#pragma once
// One piece of content shown as an in-window modal: a dimming overlay over a
// whole area and, above it, a rounded card with a shadow that holds the
// content. The card comes in and goes out with a fade, a small scale and a
// slide (0.4 s, none under reduced motion).
//
// While shown, an application event filter watches the mouse in the modal's
// window: a press outside the card posts hide() to the main queue and is
// let through, so it still reaches whatever lies under it; moves over the dim
// area outside the card are swallowed, so nothing behind reacts to hovering.
// Events of other windows are never touched. The keyboard closes it as the
// mouse does: Escape that nothing in the card took, and the focus leaving the
// card for another place of its window (Tab or Shift+Tab past its ends, F6
// to another pane), post hide() in the same way. Main thread.

#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QGraphicsOpacityEffect;
class QWidget;

namespace glyphora {

class Animator;
class ContainerView;

class ModalController final : public QObject {
public:
    ModalController();
    ~ModalController() override;

    // Run by hide() before anything moves.
    std::function<void()> beforeHide;
    // Run when the hide has finished and the view has left its host.
    std::function<void()> afterHide;
    // Run when the show has finished.
    std::function<void()> afterShow;

    // The card's vertical centre is wished at the area's centre times this
    // (from the top); read when the card is placed.
    double centerMultiplier = 0.25;
    // The card's starting displacement when showing, and its end when hiding.
    double entryOffset = -20;
    double exitOffset = 60;

    // The root view; it covers its parent. place() puts it into a host and
    // keeps it the host's size.
    QWidget* view() const;
    void place(QWidget& host);

    // The content of the card, pinned to its edges. The previous content
    // leaves the card and goes back to the caller, who owns it again.
    void setContentView(QWidget* content);
    QWidget* contentView() const { return content_; }

    void show();
    void hide();

    bool isHidden() const { return isHidden_; }
    bool hasOutsideEventListener() const { return outsideEventListener_; }
    ContainerView* overlay() const { return overlay_; }
    ContainerView* card() const { return card_; }

    // Places the card for the root's size and the content's wish.
    void layoutCard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ModalRootView;

    void animate(bool in);
    // The focus moved from `old` to `now`: hides once it has left the card
    // for another widget of the modal's window.
    void focusMoved(QWidget* old, QWidget* now);
    void hideLater();
    bool isInCard(const QWidget* widget) const;
    void setProgress(double progress, double offset);
    bool filterOutsideEvent(QWidget& target, QEvent& event);

    QPointer<QWidget> view_;
    ContainerView* overlay_ = nullptr;
    ContainerView* card_ = nullptr;
    QGraphicsOpacityEffect* cardOpacity_ = nullptr;
    QWidget* stage_ = nullptr;
    QPointer<QWidget> content_;
    QPointer<QWidget> host_;
    Animator* animator_ = nullptr;

    bool isHidden_ = true;
    bool outsideEventListener_ = false;
    QMetaObject::Connection focusFollower_;
    // What the root draws while the card moves: its picture, where and how.
    QPixmap cardPicture_;
    double pictureScale_ = 1;
    double pictureDy_ = 0;
    double progress_ = 0;
};

} // namespace glyphora
