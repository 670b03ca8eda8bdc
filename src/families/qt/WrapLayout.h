#pragma once
// A layout that places its widgets left to right and wraps them into lines
// of the available width, each at its size hint, mirrored for right-to-left
// widgets. Its height follows its width.

#include <QLayout>

#include <vector>

namespace glyphora {

class WrapLayout : public QLayout {
    Q_OBJECT
public:
    explicit WrapLayout(QWidget* parent = nullptr, int margin = 4);
    ~WrapLayout() override;

    int margin() const noexcept { return margin_; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    void setGeometry(const QRect& rect) override;

private:
    int layOut(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items_;
    int margin_;
};

} // namespace glyphora
