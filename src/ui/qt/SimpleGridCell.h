#pragma once
// The plainest grid cell: filled with a colour (the theme's Primary unless
// set) and showing its index in its text colour (white unless set), inset by
// 2 px. The minimal grid uses it. Opaque.

#include <QColor>
#include <QWidget>

#include <optional>

namespace glyphora {

class SimpleGridCell : public QWidget {
    Q_OBJECT
public:
    explicit SimpleGridCell(int index, QWidget* parent = nullptr);

    int index() const { return index_; }
    void setIndex(int index);
    QColor color() const;
    void setColor(std::optional<QColor> color);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int index_;
    std::optional<QColor> color_;
    QColor textColor_ = Qt::white;
};

} // namespace glyphora
