#pragma once
// The strip of the sidebar that holds the new-tag button and takes fonts
// and files dropped on it: while a droppable drag is over it the strip takes
// the popover colour and the button shows pressed; a drop is read (font ids,
// local files) and handed to performDrop, whose promise the font drag source
// waits on until the new tag is named. Drags whose source declines internal
// drops are refused. Main thread.

#include "sidebar/NewTagDrop.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/base/qt/ContainerView.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

class QDropEvent;

namespace glyphora {

class NewTagDropContainer final : public ContainerView {
public:
    explicit NewTagDropContainer(QWidget* parent = nullptr);

    // The sidebar's naming of a new tag for the drop; unset: drops do nothing.
    std::function<DropResultPromise(DroppedItems items)> performDrop;

    ColorButton* button() const { return button_; }
    // Replaces the button (removing the old one from the strip), centred
    // with 5 points above and below.
    void setButton(ColorButton* button);

    bool isDropping() const { return isDropping_; }
    void setDropping(bool dropping);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool accepts(const QDropEvent& event) const;
    void placeButton();

    QPointer<ColorButton> button_;
    bool isDropping_ = false;
};

} // namespace glyphora
