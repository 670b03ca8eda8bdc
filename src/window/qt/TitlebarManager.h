#pragma once
// The strip at the top of the main window (the toolbar "mainToolbar"): a back
// button that follows the sidebar's right edge and the window's title,
// centred over the content beside the sidebar. The back button fades in when
// there is somewhere to go back to and out when there is not; while the
// window is not active the title shows inactive and the back button cannot
// be pressed. Positions come from TitlebarLayout, measured from the strip's
// leading inset K. Main thread only.

#include "ui/controls/qt/ColorButton.h"
#include "window/qt/RoutingDisplayable.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QToolBar;
class QWidget;

namespace glyphora {

class MainWindow;
class TitleItem;

class TitlebarManager : public QObject, public RoutingDisplayable {
    Q_OBJECT
public:
    // Adds the strip to the top of `window`, which outlives the manager.
    explicit TitlebarManager(MainWindow& window);
    ~TitlebarManager() override;

    QToolBar& toolbar() const { return *toolbar_; }
    ColorButton& backButton() const { return *backButton_; }
    // The title item's current label.
    QLabel& titleLabel() const;
    TitleItem& titleItem() override { return *titleItem_; }

    // What the back button does; a handler shows the button, none hides it.
    void setOnBack(std::function<void()> handler) override;
    bool hasOnBack() const { return static_cast<bool>(onBack_); }

    // The sidebar's width in pixels, from the split view.
    void setSidebarSize(double width);
    void setTitle(const QString& title);
    bool isTitleActive() const { return titleActive_; }

    // Fades take 0.4 s, or no time when animations are off (the desktop's
    // setting at creation).
    void setAnimationsEnabled(bool enabled) { animationsEnabled_ = enabled; }

    // Places the back button and the title for the current sizes.
    void updateLayout();
    // Gives the back button and the title the current theme's colours.
    void updateItems();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fadeBackButton(double target);
    void setWindowActive(bool active);

    MainWindow& window_;
    QToolBar* toolbar_;
    QWidget* strip_;
    ColorButton* backButton_;
    TitleItem* titleItem_;
    QGraphicsOpacityEffect* backOpacity_;
    QPointer<QPropertyAnimation> fade_;
    std::function<void()> onBack_;
    double sidebarSize_ = 0;
    bool titleActive_ = true;
    bool animationsEnabled_ = true;
};

} // namespace glyphora
