#pragma once
// The Text tab's view: the coloured backing and the centred column of
// blocks, whose width is capped by the tab. Mouse input on the background
// goes to the tab (a drag sizes the blocks, a right click opens the block
// menu, a pinch or Ctrl+wheel magnifies), and so do the Edit menu's items
// while the focus is inside. Main thread only.

#include "navigation/ViewAction.h"
#include "preview/TextBlockInfoDisplay.h"
#include "preview/TextLayoutModel.h"

#include <QMargins>
#include <QPointF>
#include <QPointer>
#include <QWidget>

class QMenu;
class QScrollBar;

namespace glyphora {

class ContainerView;
// What the view asks of the tab that owns it.
class DetailTextViewTab : public ContentResponder {
public:
    virtual const QMargins& margins() const = 0;
    virtual const QMargins& backgroundMargins() const = 0;
    virtual int maxWidth() const = 0;
    virtual bool isEditingBlock() const = 0;
    // The blocks in sight get their views.
    virtual void updateBlockWindow() = 0;
    virtual QMenu* addBlockMenu(const TextLayoutModel::BlockPtr& target) = 0;
    // A drag on the background sizes the blocks.
    virtual void beginDrag(QPointF point, Qt::KeyboardModifiers modifiers) = 0;
    virtual void dragTo(QPointF point) = 0;
    virtual void endDrag() = 0;
    // A pinch or Ctrl+wheel magnifies; with Alt held it sets the line height.
    virtual void setPinchOnLineHeight(bool onLineHeight) = 0;
    virtual void magnify(double magnification) = 0;
    virtual void setInfoVisible(TextBlockInfoDisplay display) = 0;
};

class DetailTextView : public QWidget, public ContentResponder {
public:
    explicit DetailTextView(DetailTextViewTab& tab);

    bool handlesAction(ViewAction action) const override;
    bool validateAction(ViewAction action) const override;
    void performAction(ViewAction action, ActionSender& sender) override;

    QWidget* list = nullptr;
    ContainerView* background = nullptr;
    bool hasInfoBonus = true;

    // The column's width in a view of that width, and its height at that width.
    int listWidth(int width) const;
    int listHeight(int width) const;
    // Places the column and the backing, and asks the tab for the blocks in sight.
    void relayout();
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // A long layout gives views to the blocks that scroll into sight.
    void followScrolling();

    DetailTextViewTab& tab_;
    QPointer<QScrollBar> followed_;
};

} // namespace glyphora
