#pragma once
// A clickable header line with a state indicator in front of its title (a
// group of features in the detail pane): at rest the indicator shows whether
// the group is on, under the pointer what a click would do (a minus to turn
// it off, the active badge to turn it on), and an alternate header a lock in
// every state. Clicks and hovering count only over the indicator and the
// title, not to the right of the title's end nor far below it.
//
// Main thread only.

#include "ui/base/HoverState.h"
#include "ui/base/qt/HoverManager.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMouseEvent;

namespace glyphora {

// Installs the factory of the headers' accessible interfaces
// (IndicatorHeaderAccessible.cpp); once per process.
void installIndicatorHeaderAccessibility();

class Label;

class IndicatorHeaderView : public QWidget, public Hoverable {
public:
    IndicatorHeaderView(const QString& title, bool isEnabled, bool isAlternate, QWidget* parent = nullptr);
    ~IndicatorHeaderView() override;

    Label* label() const { return label_; }
    QLabel* indicator() const { return indicator_; }
    bool isAlternate() const { return isAlternate_; }
    // The group is on; the owner sets it and then calls updateIndicator.
    bool isEnabled = false;

    // Setting a callback starts tracking the hover; none stops it.
    void setOnHover(std::function<void(const HoverState&)> onHover);
    // Called with no event when an assistive technology toggles the row or
    // opens its menu (ui/grid/qt/IndicatorHeaderAccessible).
    std::function<void(QMouseEvent*)> onClick;
    std::function<void(QMouseEvent*)> onRightClick;

    // The indicator for the hover state, in the current theme.
    void updateIndicator(const HoverState& state);
    // The asset name the indicator shows now.
    const QString& indicatorImageName() const { return imageName_; }

    // The part of the view that takes clicks and hovering.
    QRect activeRect() const;

    void hoverStateChanged(const HoverState& state) override;
    QRect hoverRect() const override { return activeRect(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Label* label_;
    QLabel* indicator_;
    bool isAlternate_;
    QString imageName_;
    std::function<void(const HoverState&)> onHover_;
    std::unique_ptr<HoverManager> hover_;
};

} // namespace glyphora
