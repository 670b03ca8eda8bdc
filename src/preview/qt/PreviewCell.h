#pragma once
// The full preview cell: the sample of PreviewCellLight with the font's name
// along the top, a family button with the number of faces (two or more), an
// optional compare button, the activation indicator in the leading top
// corner, the quick-action indicator in the trailing bottom corner and a
// border that tells selection, hover, press and highlight.
// Owners write the state and call refresh(). The cell turns pointer
// gestures into calls of its delegate (PreviewCellPointer); a drag of the
// cell's font goes out through a FontDragSource. Main thread only.

#include "preview/PreviewCellChrome.h"
#include "preview/PreviewCellPointer.h"
#include "preview/qt/PreviewCellLight.h"
#include "ui/grid/CellConfig.h"
#include "ui/base/qt/HoverManager.h"

#include <QFont>
#include <QStaticText>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class ActionIndicator;
class ActivationIndicator;
class TitlesInView;
class ColorButton;
class FontDragSource;

class PreviewCell : public PreviewCellLight, private Hoverable {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 8;

    PreviewCell(std::unique_ptr<PreviewImageSource> source, QWidget* parent = nullptr);
    ~PreviewCell() override;

    const std::optional<std::string>& title() const { return title_; }
    // The title shows with the next bitmap (at once without a font), or
    // when showTitle() is called.
    void setTitle(std::optional<std::string> title);
    // Shows the title set now, without waiting for a bitmap: for owners that
    // know the name before the font is drawn.
    void showTitle();
    int familyCount() const { return familyCount_; }
    void setFamilyCount(int count);
    CellConfig::Selection selection() const { return chrome_.selection; }
    // Stored only: the owner follows with updateBorder().
    void setSelection(CellConfig::Selection selection) { chrome_.selection = selection; }
    const CellConfig::Activation& activationState() const { return activation_; }
    // A change shows the new state's plain look and then holds it (sticky)
    // until the pointer or the keys give a reason to change it.
    void setActivationState(const CellConfig::Activation& activation);
    void setAlwaysShowBorder(bool always) { chrome_.alwaysShowBorder = always; }
    // The quick action offered in the trailing bottom corner while the
    // pointer is over the cell (with its trigger key, if it has one), or
    // always while it is in effect (isActive).
    const CellConfig::Action& action() const { return action_; }
    void setAction(const CellConfig::Action& action);
    bool showsActionIndicator() const;
    ActionIndicator& actionIndicator() { return *actionIndicator_; }
    bool showsCompareButton() const { return showCompareButton_; }
    void setShowCompareButton(bool show);
    CellConfig::Highlight highlight() const { return chrome_.highlight; }
    // A flash falls back to none by itself once the refresh is over.
    void setHighlight(CellConfig::Highlight highlight, double duration);
    // For tests: the pointer handling sets the hovered part itself.
    void setHoverPart(PreviewCellChrome::HoverPart part) { chrome_.hover = part; }
    bool stickyActivationState() const { return pointer_.stickyActivation(); }
    void setStickyActivationState(bool sticky) { pointer_.setStickyActivation(sticky); }

    // The owner told of gestures; none: gestures do nothing. Not owned.
    void setDelegate(PreviewCellDelegate* delegate) { pointer_.setDelegate(delegate); }
    // A cell whose slot went to another font ignores presses.
    void setValid(bool valid) { pointer_.setValid(valid); }
    void setActionTriggerKey(HoverState::Modifier key) { pointer_.setActionTriggerKey(key); }
    const PreviewCellPointer& pointer() const { return pointer_; }
    HoverManager& hoverManager() { return *hoverManager_; }
    // Drags the cell's font out with the cell's picture (blocking until
    // the drop); nothing without a font.
    void dragFont(FontDragSource& source);

    // The border, action and activation looks for the state, then the
    // completion after `duration` seconds.
    void refresh(double duration, std::function<void()> completion = nullptr);
    void updateBorder();
    void updateActivationIndicator(bool animated);
    void updateActionIndicator();
    // Shows the font under the title with its state: with a click that
    // opens details or collects ("cellActionPrimary" 1 or 2) the border tells
    // Quick Collection membership; a new activation state redraws the badge
    // at once. Answers the activation state shown before.
    CellConfig::Activation showFontState(const FontItem& item, const std::string& title, bool isCollected,
                                         const CellConfig::Activation& activation);
    // A placeholder for a slot whose font is not loaded yet.
    void reset(const std::string& title);
    void prepareForReuse();

    // What the cell shows now.
    SRGBColor borderColor() const { return borderColor_; }
    double borderWidth() const { return borderWidth_; }
    const std::optional<std::string>& shownTitle() const { return shownTitle_; }
    QRectF titleRect() const;
    // The title as drawn: cut in the middle where it is wider than its place
    // (ui/base/qt/TitleElision); hovering a cut title shows the whole one as a
    // tool tip.
    QString drawnTitle() const;
    bool isTitleElided() const;
    // The names shown with this cell (a grid's), which a cut title keeps
    // apart from; none: the title is cut on its own.
    void setTitlesInView(std::shared_ptr<TitlesInView> titles);
    // Repaints the title when the names in view changed how it is cut.
    void updateDrawnTitle();
    ActivationIndicator& activationIndicator() { return *activationIndicator_; }
    ColorButton* familyButton() const { return familyButton_; }
    ColorButton* compareButton() const { return compareButton_; }

    void configure(const DisplayConfig& config, const std::optional<std::string>& text) override;
    bool renderIfNeeded(QSizeF size, bool useBounds, bool grouped = false) override;
    void renderPreview(QSizeF size, bool useBounds, bool grouped, std::function<void()> completion) override;

signals:
    void compareRequested();
    void familyRequested();

protected:
    void updateTheme() override;
    void imageInstalled() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void hoverStateChanged(const HoverState& state) override;
    void hoverMoved(QPointF position) override;
    void pointerChanged();

    bool isRTL() const { return layoutDirection() == Qt::RightToLeft; }
    void layoutParts();
    void updateFamilyButton();
    void updateCompareState();

    std::optional<std::string> title_;
    std::optional<std::string> shownTitle_;
    bool titleInvalid_ = false;
    int familyCount_ = 1;
    CellConfig::Activation activation_ = CellConfig::Activation::hidden();
    PreviewCellPointer pointer_;
    HoverManager* hoverManager_ = nullptr;
    // The window was just activated: the press that did it is no click.
    bool windowJustActivated_ = false;
    bool showCompareButton_ = false;
    PreviewCellChrome::State chrome_;
    SRGBColor borderColor_;
    double borderWidth_ = 1;
    std::unique_ptr<ActivationIndicator> activationIndicator_;
    CellConfig::Action action_{CellConfig::Action::ActionType::collect, "collectionMiniTemplate",
                               HoverState::Modifier::none, false};
    std::unique_ptr<ActionIndicator> actionIndicator_;
    ColorButton* familyButton_ = nullptr;
    ColorButton* compareButton_ = nullptr;
    std::shared_ptr<TitlesInView> titlesInView_;
    // The last cut: its title, width and names' version, and the text drawn.
    struct DrawnTitle {
        std::string title;
        double width = -1;
        std::uint64_t version = 0;
        QString text;
    };
    mutable std::optional<DrawnTitle> drawnTitle_;
    // The drawn title laid out, for its text and font.
    mutable QStaticText titleText_;
    mutable QFont titleTextFont_;
    // Counts the font's changes: the cached layer's title follows them.
    std::uint64_t fontChanges_ = 0;
};

} // namespace glyphora
