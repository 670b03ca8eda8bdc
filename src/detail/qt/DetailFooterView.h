#pragma once
// The strip at the bottom of the detail pane: a hairline along its top and,
// under it, one accessory view of the pane's choosing (a tab's small
// controls), 34 points high. Main thread only.

#include <QPointer>
#include <QWidget>

namespace glyphora {

class ContainerView;

class DetailFooterView : public QWidget {
    Q_OBJECT
public:
    static constexpr int accessoryHeight = 34;

    explicit DetailFooterView(QWidget* parent = nullptr);

    QWidget* auxiliaryView() const { return auxiliaryView_; }
    // Replaces the accessory view; the previous one is handed back to no
    // parent and hidden, not deleted (its tab owns it). Null for none.
    void setAuxiliaryView(QWidget* view);
    ContainerView& hairline() const { return *hairline_; }

    QSize sizeHint() const override;
    void updateColors();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();

    ContainerView* hairline_;
    QPointer<QWidget> auxiliaryView_;
};

} // namespace glyphora
