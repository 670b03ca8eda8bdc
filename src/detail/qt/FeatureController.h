#pragma once
// The Features tab of the detail pane: for one face and one script and
// language system, the face's features under group headers, each a row with
// an on/off indicator followed by the preview of what it substitutes. The
// selector button in the pane's footer picks the script and language system.
//
// The feature list is read on the loading queue (the shared action queue in
// the program) from copies of the configuration and the script query taken
// when the load is queued; the result comes back through the main queue and
// is dropped when the tab is gone. Loads run one after the other, so the
// last selection's list stays. Meanwhile a message covers the tab.
//
// Hovering a row sends the pane the features with that one switched the
// other way, without committing; a click commits and sends the new choice
// (onChangedFeatures). A right click offers the feature as CSS.
//
// Main thread only.

#include "detail/DetailControlling.h"
#include "detail/FeatureRows.h"
#include "detail/FeaturesDataSource.h"
#include "detail/ScriptDetector.h"
#include "library/FontItem.h"
#include "base/dispatch/DispatchQueue.h"
#include "preview/DisplayConfig.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

class QMenu;
class QVBoxLayout;

namespace glyphora {

class BorderView;
class ColorButton;
class FeaturePreview;
class FeaturePreviewModel;
class IndicatorHeaderView;
class Label;
class MessageViewController;

class FeatureController final : public QObject, public DetailContentControlling {
public:
    struct FeatureRow {
        IndicatorHeaderView* title = nullptr;
        std::shared_ptr<FeaturePreview> preview;
    };
    struct FeatureGroup {
        BorderView* title = nullptr;
        Label* label = nullptr;
        std::vector<FeatureRow> features;
    };

    // `loadingQueue`: where the feature list is read (the action queue in
    // the program); `locale`: the locale of script names (the process's).
    FeatureController(FontItem font, DisplayConfig config, DispatchQueue loadingQueue, std::string locale = {});
    ~FeatureController() override;

    // Told of every hover and committed change of the features.
    void setOnChangedFeatures(std::function<void(const DisplayFeatures&)> handler);
    // Told of every committed switch, after the change.
    void setOnCommittedFeature(std::function<void(const DisplayFeature&, bool enabled)> handler);

    // DetailContentControlling. The first contentView() selects the
    // preferred script query, which starts the first load.
    QWidget* contentView() override;
    QWidget* auxiliaryView() override;
    void show(const DisplayConfig& config) override;
    void hide() override;
    void update(const DisplayConfig& config) override;

    // ToolsDelegate
    void setContent(const DisplayContent& content) override;
    void setTheme(const DisplayTheme& theme) override;
    void setFeatures(const DisplayFeatures& features) override;
    void setOptions(const DisplayOptions& options) override;

    // KeyScrollable: a line is a preview row's height, a page the next or
    // previous group, a document the end or the beginning.
    void moveDown(KeyScrollStep step) override;
    void moveUp(KeyScrollStep step) override;

    // Stores the query, retitles the selector, covers the tab with the
    // loading message and queues a load.
    void selectScript(const FeaturesDataSource::ScriptQuery& query);
    // The script menu of the face's queries.
    std::unique_ptr<QMenu> makeScriptMenu();
    void showScriptMenu(QWidget* from);

    void setFeature(const DisplayFeature& feature, bool enabled, bool transient);
    void refreshIndicators();
    // The copy menu of a row.
    std::unique_ptr<QMenu> makeCopyMenu(const DisplayFeature& feature);

    const std::vector<FeatureGroup>& groups() const { return groups_; }
    const FeatureChoice& choice() const { return choice_; }
    const DisplayConfig& config() const { return config_; }
    const FeaturesDataSource& dataSource() const { return *dataSource_; }
    ColorButton* scriptSelectorButton();
    MessageViewController& messageController();
    // Loads queued and not yet completed.
    int pendingLoads() const { return pendingLoads_; }

private:
    struct LoadedGroup {
        std::string name;
        std::vector<std::shared_ptr<FeaturePreviewModel>> previews;
    };

    void loadFeatures();
    void completeLoad(std::vector<LoadedGroup> groups, std::vector<DisplayFeature> defaults);
    void buildList(const std::vector<LoadedGroup>& loaded);
    FeatureRow makeRow(const std::shared_ptr<FeaturePreviewModel>& model);
    void refreshPreviews();
    void showMessage(const std::string& title, const std::string& message);
    void scrollTo(int y);
    int lineStep() const;

    FontItem font_;
    DisplayConfig config_;
    DispatchQueue loadingQueue_;
    std::shared_ptr<FeaturesDataSource> dataSource_;
    FeatureChoice choice_;
    ScriptDetector scriptSelector_;
    std::vector<FeatureGroup> groups_;

    QPointer<QWidget> view_;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    std::unique_ptr<MessageViewController> messageController_;
    QPointer<QWidget> auxiliaryView_;
    QPointer<ColorButton> scriptSelectorButton_;
    int pendingLoads_ = 0;
    // Held by the tab; queued completions check it before touching the tab.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The tab as the detail pane makes it: loading on the shared action queue.
std::unique_ptr<DetailContentControlling>
makeFeatureController(const FontItem& font, const DisplayConfig& config,
                      std::function<void(const DisplayFeatures&)> onChanged,
                      std::function<void(const DisplayFeature&, bool enabled)> onCommitted);

} // namespace glyphora
