#pragma once
// The cell of a group row in the sidebar outline: a small tag button centred
// between two hairlines. The button acts as soon as the mouse goes down. Its
// colours and the hairlines' follow the theme's sidebar roles. Main thread only.

#include <QWidget>

#include <functional>

namespace glyphora {

class ColorButton;
class ContainerView;

class GroupCellView : public QWidget {
public:
    explicit GroupCellView(QWidget* parent = nullptr);

    // Called when the button is pressed.
    std::function<void()> onClick;

    ColorButton* button();
    ContainerView* leadingSeparator() const { return leadingSep_; }
    ContainerView* trailingSeparator() const { return trailingSep_; }

    // The hairlines in the sidebar's label colour (0.4 opaque), the button
    // in it at half strength, active and pressed in the sidebar's active colour.
    void applySkin();
    // Places the parts for the cell's size and direction now: a cell that is
    // never shown (drawn into an outline's rows) hears of no resize.
    void layoutParts();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:

    ContainerView* leadingSep_;
    ContainerView* trailingSep_;
    ColorButton* button_ = nullptr;
};

} // namespace glyphora
