#pragma once
// One row of the Variations tab: a design axis of a variable font, or the
// palette choice of a colour font. The row shows the axis name, the value as
// a button that opens the named instances, a slider with its end values and
// a mark per instance, and a strip of small previews at evenly spaced values.
//
// Moving the pointer over the slider previews values live (with the
// "variationsPreviewOnHover" preference on) and returns to the confirmed
// value when the pointer leaves; a click or drag sets the value for good, as
// the slider's keys do once Tab has reached it. Every change of value goes
// through the slider and reaches onChange. The
// context menu offers the title, Reset, Copy CSS and the instances.
// Main thread only.

#include "library/FontItem.h"
#include "preview/DisplayTheme.h"
#include "preview/VariationViewable.h"
#include "ui/base/qt/HoverManager.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QMenu;

namespace glyphora {

class ColorButton;
class Label;
class PreviewCellLight;
class Preferences;
class Slider;

class VariationView : public QWidget, public Hoverable {
    Q_OBJECT
public:
    // Previews are this many points high and at most as wide.
    static constexpr int previewSide = 50;

    // `preferences` (the shared store when null) outlives the row.
    VariationView(std::shared_ptr<const VariationViewable> variation, double initialValue, const DisplayTheme& theme,
                  FontItem fontItem, QWidget* parent = nullptr, Preferences* preferences = nullptr);
    ~VariationView() override;

    // Called with the new value on every change of the value.
    std::function<void(double)> onChange;

    const VariationViewable& variation() const { return *variation_; }
    const std::shared_ptr<const VariationViewable>& variationPointer() const { return variation_; }
    double value() const { return value_; }
    double initialValue() const { return initialValue_; }
    void setInitialValue(double value) { initialValue_ = value; }
    // The font's family name, as the palette's CSS names it.
    void setFamilyName(std::string name) { familyName_ = std::move(name); }
    std::optional<double> confirmedValue() const { return confirmedValue_; }
    bool isHovering() const { return isHovering_; }
    bool isHoveringInRange() const { return isHoveringInRange_; }

    Slider& slider() const { return *slider_; }
    ColorButton& valueLabel() const { return *valueLabel_; }
    const std::vector<PreviewCellLight*>& previews() const { return previews_; }
    HoverManager& hoverManager() { return hoverManager_; }

    void updateTheme(const DisplayTheme& theme);
    // Reset: forgets the confirmed value and returns to the initial one.
    void reset();
    // The row's context menu (the caller owns it) and the instances menu
    // that the value button opens.
    QMenu* makeContextMenu(QWidget* parent);
    QMenu* makeInstancesMenu(QWidget* parent, bool withCopyItem);
    // The label and CSS of the current value; none when the model has none.
    std::optional<std::pair<std::string, std::string>> currentCSS() const;

    // The previews' centres along the strip, as fractions of its width.
    static std::vector<double> previewPositions(std::int64_t count, bool rightToLeft);
    // The value that preview `index` of `count` shows.
    static double previewValue(double minValue, double maxValue, std::int64_t index, std::int64_t count);

    void hoverStateChanged(const HoverState& state) override;
    void hoverMoved(QPointF position) override;
    QRect hoverRect() const override;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setValue(double value);
    void moveSlider(double value);
    void restoreConfirmed();
    void makePreviews();
    void layoutParts();
    QRect indicatorRect() const;
    Preferences& preferences() const;

    std::shared_ptr<const VariationViewable> variation_;
    double initialValue_;
    std::optional<double> confirmedValue_;
    DisplayTheme theme_;
    FontItem fontItem_;
    std::string familyName_;
    double value_;
    bool isHovering_ = false;
    bool isDragging_ = false;
    bool isHoveringInRange_ = false;
    // The hover indicator's edge and its opacity.
    bool indicatorLeft_ = true;
    double indicatorAlpha_ = 0;
    Preferences* preferences_;

    Label* header_;
    ColorButton* valueLabel_;
    Label* minLabel_;
    Label* maxLabel_;
    Slider* slider_;
    QWidget* previewsWrap_;
    std::vector<PreviewCellLight*> previews_;
    HoverManager hoverManager_;
};

} // namespace glyphora
