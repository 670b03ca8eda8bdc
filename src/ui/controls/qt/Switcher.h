#pragma once
// The segmented control of the interface: a row of colour-button segments
// inside a rounded outer border, with a selection border that slides to the
// chosen segment (one per segment in a multiple-choice switcher). The choice
// lives in the segments' checked states; ui/controls/SwitcherRules puts them right
// after each change. Each segment carries a value for its owner.
//
// Main thread only.

#include "ui/base/EdgeInsets.h"
#include "ui/controls/SwitcherRules.h"
#include "ui/theme/qt/Skinnable.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QVariantAnimation;

namespace glyphora {

// Installs the factory of the tab switchers' accessible interfaces
// (SwitcherAccessible.cpp); once per process.
void installSwitcherAccessibility();

class ColorButton;

class Switcher : public QWidget {
public:
    explicit Switcher(QWidget* parent = nullptr);
    ~Switcher() override;

    // Whether the outer border and the selection borders are drawn.
    bool isBordered() const { return bordered_; }
    void setBordered(bool bordered);
    // None means the theme's Interface (outer border) and Primary (the rest).
    void setBorderColor(const std::optional<QColor>& color);
    void setBackgroundColor(const std::optional<QColor>& color);
    void setActiveColor(const std::optional<QColor>& color);
    void setActiveBorderColor(const std::optional<QColor>& color);

    // Set these before adding segments: a segment takes its pressed look from them.
    SwitcherRules rules;
    // Handed to every segment added later as its alternate action, called with that segment.
    std::function<void(ColorButton&)> alternateAction;
    // What the switcher stands for, for its owner.
    QVariant associatedValue;
    // Called after every change made by the user or by a select or deselect
    // that is not silent.
    std::function<void()> onAction;

    double cornerRadius() const { return 7; }

    // The segments choose what a view shows: assistive technologies read
    // the switcher as a page tab list and its segments as page tabs
    // (ui/controls/qt/SwitcherAccessible), each saying when it becomes chosen. Set it
    // before adding segments: a segment's reading is made once.
    void setReadAsPageTabs(bool tabs);
    bool readsAsPageTabs() const { return readAsPageTabs_; }

    ColorButton& addButton(const QString& title, const std::optional<QImage>& image = std::nullopt,
                           const QString& toolTip = {}, const QVariant& value = {});
    const std::vector<ColorButton*>& buttons() const { return buttons_; }
    std::vector<std::size_t> selectedIndices() const;

    // Out-of-range indices (−1 included) are ignored.
    void select(long index, bool silent);
    void deselect(long index, bool silent);

    // Segment colours from the theme (pressed Primary, normal Action); owners
    // call it when they re-colour their views, and the switcher calls it
    // when the theme changes.
    void updateButtons();

    // The selection border of a segment as drawn now (its slide or growth
    // included) and its opacity; none when the switcher draws no selection border.
    std::optional<QRectF> selectionBorderRect(std::size_t index) const;
    double selectionBorderOpacity(std::size_t index) const;

    // A top inset of 10 when not bordered.
    EdgeInsets alignmentInsets() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SelectionBorder;
    class Overlay;

    void clicked(std::size_t index, bool silent);
    void apply(const SwitcherOutcome& outcome, std::size_t index, bool silent);
    std::vector<bool> states() const;
    void writeStates(const std::vector<bool>& on);
    SelectionBorder* borderFor(std::size_t index) const;
    // The border of a segment that is to be shown or hidden; none (with a
    // warning for a segment that has none) when there is nothing to change.
    SelectionBorder* selectionBorderOf(std::size_t index) const;
    void showSelection(std::size_t index);
    void hideSelection(std::size_t index);
    void paintBorders(QPainter& painter) const;

    bool bordered_ = true;
    bool readAsPageTabs_ = false;
    std::optional<QColor> borderColor_;
    std::optional<QColor> backgroundColor_;
    std::optional<QColor> activeColor_;
    std::optional<QColor> activeBorderColor_;
    std::vector<ColorButton*> buttons_;
    QHBoxLayout* layout_;
    Overlay* overlay_;
    std::unique_ptr<SelectionBorder> single_;
    std::vector<std::unique_ptr<SelectionBorder>> multi_;
};

} // namespace glyphora
