#pragma once
// The main toolbar's controls over the tools controller: the sidebar
// button, the view button, the compare bar, the size and tracking sliders
// and the Quick Collection toggle (its font count follows the list that the
// program hands it), plus the search field and the tag drop target that the
// window hands over. The controller decides their states for the
// content on screen; the bar only shows them and reports the user's moves.
// Pinches and Ctrl+wheel over the content reach the controller's gesture
// through handleMagnification(); the size and tracking magnifiers are
// what the overview zooms. Main thread only.

#include "window/ToolsController.h"
#include "window/qt/MagnificationHandler.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace glyphora {

class ColorButton;
class ContainerCountButton;
class CollapseView;
class CompareBar;
class SizeSliderController;

class ToolsBar : public QWidget, public MagnificationHandler, private ToolsControls {
    Q_OBJECT

public:
    // `prefs` outlives the bar.
    explicit ToolsBar(Preferences& prefs, QWidget* parent = nullptr);
    ~ToolsBar() override;

    ToolsController& tools() { return *tools_; }
    CompareBar* compareBar() const { return compareBar_; }
    // The compare bar's container: it slides open while fonts are compared
    // and closes to nothing when the comparison ends.
    CollapseView* compareCollapse() const { return compareCollapse_; }
    SizeSliderController* sliderController() const { return sliders_; }
    ColorButton* sidebarButton() const { return sidebarButton_; }
    ColorButton* viewButton() const { return viewButton_; }
    // On while the preview options panel is open.
    ColorButton* previewToggle() const { return previewToggle_; }
    // The image name the view button shows now.
    const std::string& viewImageName() const { return viewImage_; }

    // The search field goes at the bar's trailing end. The bar sets its state.
    void setSearchField(QWidget* field);
    QWidget* searchField() const { return searchField_; }
    // Shows the Quick Collection's font count; on while the content says the
    // Quick Collection is shown. A click calls onToggleQuickCollection.
    ContainerCountButton* quickCollectionToggle() const { return quickCollectionToggle_; }
    // The tag drop target goes just before the search field.
    void setDropTarget(QWidget* target);
    QWidget* dropTarget() const { return dropTarget_; }
    // A pinch or a Ctrl+wheel over the content: the controller's gesture
    // zooms what the content on screen names.
    bool handleMagnification(QInputEvent& event) override;
    // What the overview zooms: the size, or the tracking while its slider shows.
    Magnifyable& sliderZoom();

    // The view button's image for a name; by default the program's icon of
    // that name, or a style icon where it has none.
    std::function<QImage(const std::string& name)> imageForName;
    std::function<void()> onToggleSidebar;
    std::function<void()> onToggleQuickCollection;
    // The view button's action, and its alternate action by name.
    std::function<void()> onView;
    std::function<void(const std::string& action)> onViewAlternate;
    // The compare bar's title was pressed.
    std::function<void()> onShowAlternatives;
    // The preview toggle was pressed; its state has already changed.
    std::function<void()> onPreviewOptions;
    // The view options button was pressed: pop up the content's view
    // options under the button.
    std::function<void(QWidget& button)> onViewOptions;
    QWidget* viewOptionsButton() const;

    void applyTheme();

private:
    void setSearchEnabled(bool enabled) override;
    void setQuickCollectionShown(bool shown) override;
    void setViewToggle(const std::string& image, const std::optional<std::string>& alternateAction) override;
    void setSidebarShown(bool shown) override;
    void setCompareItem(const std::optional<FontItem>& item) override;
    void setViewOptionsShown(bool shown) override;

    // Tab goes through the controls in the row's order.
    void orderTabChain();

    class SliderDelegate;

    std::unique_ptr<ToolsController> tools_;
    std::unique_ptr<SliderDelegate> sliderDelegate_;
    ColorButton* sidebarButton_;
    ColorButton* viewButton_;
    ColorButton* previewToggle_;
    ColorButton* viewOptionsButton_;
    CompareBar* compareBar_;
    CollapseView* compareCollapse_;
    SizeSliderController* sliders_;
    QPointer<QWidget> searchField_;
    ContainerCountButton* quickCollectionToggle_;
    QPointer<QWidget> dropTarget_;
    std::string viewImage_;
    QMetaObject::Connection viewConnection_;
    bool searchEnabled_ = true;
};

} // namespace glyphora
