#pragma once
// The colour panel's accessory: two overlapping swatches for the preview
// text and background colours (the selected one on top, with a ring), a
// reset button under them, and a sample of "AaBbGg" in the two colours. It
// holds no state of its own: the host sets the colours and the selection
// and hears of clicks. A colour of none shows the theme's preview colour.
// Main thread only.

#include "ui/panels/PreviewColorChooserLayout.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;

namespace glyphora {

class PreviewColorChooser : public QWidget {
    Q_OBJECT

public:
    explicit PreviewColorChooser(QWidget* parent = nullptr);

    void setColors(std::optional<QColor> foreground, std::optional<QColor> background);
    void setForegroundSelected(bool selected);
    bool isForegroundSelected() const { return foregroundSelected_; }
    // Told true for a click on the text swatch, false for the background
    // swatch; also when that swatch is selected already.
    void setOnSelect(std::function<void(bool foreground)> onSelect) { onSelect_ = std::move(onSelect); }
    void setOnReset(std::function<void()> onReset) { onReset_ = std::move(onReset); }

    PreviewColorChooserLayout currentLayout() const;
    QToolButton* resetButton() const { return resetButton_; }
    QSize sizeHint() const override { return {150, 100}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void paintSwatch(QPainter& painter, const Rect& frame, const QColor& color, bool selected) const;
    QColor foregroundColor() const;
    QColor backgroundColor() const;

    std::optional<QColor> foreground_;
    std::optional<QColor> background_;
    bool foregroundSelected_ = true;
    std::function<void(bool)> onSelect_;
    std::function<void()> onReset_;
    QToolButton* resetButton_ = nullptr;
};

} // namespace glyphora
