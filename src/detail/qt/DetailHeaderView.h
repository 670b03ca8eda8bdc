#pragma once
// The band at the top of the detail pane: the large preview cell of the
// viewed font, a row with the family count badge and the two tab switchers
// (the family's two views, the five content tabs), and a hairline over the
// body. The selected tab lives only in the switchers' buttons; the two
// switchers act as one group. Main thread only.

#include "detail/DetailControlling.h"
#include "ui/grid/CellConfig.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class ColorButton;
class ContainerView;
class FontItem;
class PreviewCell;
class Switcher;

class DetailHeaderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewInset = 6;
    static constexpr int switcherHeight = 28;
    // Below the preview: 10 + switcher + 10 + hairline.
    static constexpr int belowPreview = 10 + switcherHeight + 10 + 1;

    // Takes the preview cell (reparented into the header).
    DetailHeaderView(PreviewCell* preview, int familyCount, QWidget* parent = nullptr);

    PreviewCell& preview() const { return *preview_; }
    Switcher& switcherFamily() const { return *switcherFamily_; }
    Switcher& switcherContent() const { return *switcherContent_; }
    ColorButton& familyCountButton() const { return *familyCountButton_; }
    ContainerView& hairline() const { return *hairline_; }
    int familyCount() const { return familyCount_; }

    // Called when the user picks a tab in either switcher.
    std::function<void(Detail)> onSwitch;
    // Called when the family count badge is pressed, with the badge.
    std::function<void(QWidget&)> onViewFamily;

    // The preview cell's height; the header is that plus its inset and the
    // rows below.
    void setPreviewCellHeight(int height);
    int previewCellHeight() const { return previewHeight_; }
    int headerHeight() const { return previewInset + previewHeight_ + belowPreview; }

    void updateColors();
    void updateFamilyCountButton();
    // Buttons of listed tabs in the theme's Action colour, the others in
    // ActionDisabled; all stay usable.
    void setAvailableTabs(const std::vector<Detail>& tabs);
    void update(const FontItem& item, const std::string& title, bool isCollected,
                const CellConfig::Activation& activation, int familyCount);
    // Shows the tab as chosen, as a click on its button would, without
    // calling onSwitch.
    void select(Detail detail);
    // The tab whose button is on; none before the first select.
    std::optional<Detail> selected() const;
    // Fades out the switcher row as the pane leaves.
    void fadeOutControls();
    // The hairline's opacity, 0 … 1: it shows as the body scrolls under the header.
    void setHairlineAlpha(double alpha);
    double hairlineAlpha() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void switchTab(Switcher& sender);
    void deselectOther(Switcher& sender);
    void layoutRows();

    PreviewCell* preview_;
    int familyCount_;
    int previewHeight_;
    QWidget* switcherContainer_ = nullptr;
    ContainerView* familyCountWrapper_ = nullptr;
    ColorButton* familyCountButton_ = nullptr;
    Switcher* switcherFamily_ = nullptr;
    Switcher* switcherContent_ = nullptr;
    ContainerView* hairline_ = nullptr;
};

} // namespace glyphora
