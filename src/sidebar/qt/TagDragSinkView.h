#pragma once
// The toolbar's tag drop target: fonts dropped on it get the target tag
// chosen in its menu (right click, or Meta-click), go to the quick attach
// popover without a target, or lose the target tag with Alt held or, after a
// confirmation menu at the drop point, when they all carry it already. The
// rules are TagDropSink's; every drop reports an operation to the drag
// source. The confirmation menu opens after the drop has returned, so that
// no menu runs inside the drag's own event loop. Main thread.

#include "sidebar/TagDropSink.h"
#include "ui/drag/qt/DragSinkView.h"

#include <QPoint>

#include <functional>
#include <memory>

class QMenu;

namespace glyphora {

class TagDragSinkView final : public DragSinkView {
public:
    // `prefs` outlives the view.
    explicit TagDragSinkView(Preferences& prefs, QWidget* parent = nullptr);

    TagDropSink& sink() { return sink_; }

    // The target menu, built anew each time.
    std::unique_ptr<QMenu> makeMenu();
    // Runs a menu at a point of this view and answers the chosen action;
    // QMenu::exec unless a test replaces it.
    std::function<QAction*(QMenu& menu, const QPoint& at)> runMenu;

protected:
    DragOperation enteredOperation(DragOperation base) const override { return sink_.enteredOperation(base); }
    DragOperation updatedOperation(DragOperation base) const override { return sink_.updatedOperation(base); }
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void confirmRemoval(const std::string& title, const QPoint& at, std::function<void(bool)> answer);

    TagDropSink sink_;
};

} // namespace glyphora
