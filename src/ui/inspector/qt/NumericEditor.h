#pragma once
// An inspector row for a number: its name, an optional prefix, the number
// (typed, dragged anywhere on the row, or stepped with the arrow keys) and a
// unit. While the row is active (dragged, hovered or focused) a fill behind
// it shows where the value sits in the range, on a linear or logarithmic
// scale.
//
// The row edits the caller's value through a clamping write: every value it
// writes (typed, dragged, stepped) is kept within the range and reaches the
// write callback only when it differs from the current value. A drag of
// gestureScale px crosses the whole range, rounded to gestureDecimals places;
// the up and down keys step by 10^-gestureDecimals (ten times that with
// Shift, a tenth with Alt), applied from the main queue. Main thread only.

#include "ui/inspector/NumericScale.h"
#include "ui/base/qt/HoverManager.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace glyphora {

class NumericEditor : public QWidget, public Hoverable {
    Q_OBJECT
public:
    struct Parameters {
        QString name;
        QString prefix;
        QString suffix;
        double minValue = 0;
        double maxValue = 1;
        // Px of horizontal drag across the whole range.
        double gestureScale = 200;
        // Decimals kept by dragging; also sets the arrow keys' step.
        int gestureDecimals = 0;
        bool isLogarithmic = false;
    };
    using Write = std::function<void(double)>;

    NumericEditor(Parameters parameters, double value, Write write, QWidget* parent = nullptr);
    ~NumericEditor() override;

    // The caller's value, as last set or written.
    double value() const { return value_; }
    // The caller's value changed elsewhere: shown, not written back.
    void setValue(double value);
    // The clamping write that typing, dragging and stepping go through.
    void write(double value);
    // A prefix that follows other values (shown before the number).
    void setPrefix(const QString& prefix);
    QString prefix() const;

    // Text for a value and the value of a text; the locale's number with
    // gestureDecimals places unless set.
    void setFormatter(std::function<QString(double)> format, std::function<std::optional<double>(const QString&)> parse);

    bool isDragging() const { return startDragFraction_.has_value(); }
    bool isHovering() const { return hovering_; }
    bool isActive() const;
    // Where the value sits on the range's scale, unclamped: the fill bar's
    // share of the row.
    double fillFraction() const { return scale_.fraction(value_); }
    const NumericScale& scale() const { return scale_; }
    QLineEdit* field() const { return field_; }

    void hoverStateChanged(const HoverState& state) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showValue();
    void refreshLook();
    void restyleParts();
    void dragTo(double x);

    Parameters parameters_;
    NumericScale scale_;
    double value_;
    Write write_;
    std::function<QString(double)> format_;
    std::function<std::optional<double>(const QString&)> parse_;
    QLabel* name_;
    QLabel* prefix_;
    QLineEdit* field_;
    QLabel* suffix_;
    HoverManager hoverManager_;
    bool hovering_ = false;
    std::optional<double> startDragFraction_;
    double startDragX_ = 0;
};

} // namespace glyphora
