#pragma once
// The suggestions that hang under the toolbar's search field: a rounded panel
// holding an optional accessory view (the filter bar) at its top and the
// suggestion list (210 × 113.2) under it. The panel is an overlay inside the field's window rather than a
// window of its own, as Wayland lets no program place its own top-level
// windows. Which suggestions show, and when the panel opens and closes, is
// the search controller's business. Main thread only.

#include "sidebar/qt/SuggestionsController.h"
#include "ui/base/qt/CastShadow.h"
#include "ui/base/qt/ContainerView.h"

#include <QPointer>

namespace glyphora {

class SuggestionsWindowController : public ContainerView {
public:
    // The content's corner radius.
    static constexpr double contentCornerRadius = 7;

    explicit SuggestionsWindowController(QWidget* parent = nullptr);

    SuggestionsController& suggestionsController() const { return *list_; }
    ContainerView& accessoryContainer() const { return *accessoryContainer_; }

    // The view under the list; none empties the container. A previous
    // accessory view is removed first (its parent, the container, deletes it).
    QWidget* accessoryView() const { return accessory_; }
    void setAccessoryView(QWidget* view);

    // Places the panel under the field, in the field's window, and shows it
    // above the window's other content: its right edge at the field's right
    // edge when the field's text starts on the left, else its left edge at
    // the field's left edge; 2 below the field. Nothing happens when the
    // field is in no window.
    void showBelow(QWidget& field);

    // The panel's shadow on the window behind it (it follows the panel).
    CastShadow* shadow() const { return shadow_; }

    // Forwarded to the list.
    void moveUp() { list_->moveUp(); }
    void moveDown() { list_->moveDown(); }

protected:
    bool event(QEvent* event) override;

private:
    void fitHeight();

    SuggestionsController* list_;
    ContainerView* accessoryContainer_;
    QPointer<QWidget> accessory_;
    QPointer<CastShadow> shadow_;
};

} // namespace glyphora
