#pragma once
// An inspector row for a flag: its name and a small switch, tinted with the
// theme's Primary colour while on. Main thread only.

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;

namespace glyphora {

// The small painted switch of the row.
class BoolEditorSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit BoolEditorSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {26, 15}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

class BoolEditor : public QWidget {
    Q_OBJECT
public:
    // onChange gets each value the user sets.
    BoolEditor(const QString& name, bool value, std::function<void(bool)> onChange, QWidget* parent = nullptr);

    bool value() const;
    // The caller's value changed elsewhere: shown, not reported.
    void setValue(bool value);
    BoolEditorSwitch* toggle() const { return switch_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* name_;
    BoolEditorSwitch* switch_;
    std::function<void(bool)> onChange_;
};

} // namespace glyphora
