#pragma once
// A layout that places its items in lines, left to right, starting a new
// line when the next item does not fit, as ui/controls/WrapGeometry computes them:
// the gap separates items and lines and stays below the last line. Its
// height follows its width. Lines start at the right for right-to-left
// widgets.

#include <QLayout>

#include <vector>

namespace glyphora {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 4);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int place(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
    int gap_;
};

} // namespace glyphora
