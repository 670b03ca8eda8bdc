#pragma once
// The coloured root view of popover content. Once it is inside a popover's
// frame, the whole frame (margins included) takes its colour, so the popover
// reads as one coloured piece. The colour is taken when the view enters the
// frame. Main thread.

#include "ui/base/qt/ContainerView.h"

namespace glyphora {

class PopoverView : public ContainerView {
public:
    explicit PopoverView(const QColor& color, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void colourFrame();
};

} // namespace glyphora
