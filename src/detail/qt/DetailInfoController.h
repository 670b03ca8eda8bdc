#pragma once
// The Info tab of the detail pane: the tab's answers to the pane over its
// view (DetailInfoView). Showing reloads the facts, tags and the font's own
// notes and fades the view in; hiding stores every editor's unsaved notes.
// The pane's display settings do not change the tab (it follows the shared
// interface theme). Main thread only.

#include "detail/DetailControlling.h"
#include "detail/qt/DetailInfoView.h"

#include <QPointer>

namespace glyphora {

class DetailInfoController : public DetailContentControlling {
public:
    // `alerter` outlives the tab.
    DetailInfoController(std::shared_ptr<const FontItem> fontItem, ManagedFont managedFont,
                         DetailInfoView::GetTags getTags, DetailInfoView::DeleteTag onDeleteTag, Alerting& alerter);
    ~DetailInfoController() override;

    void setupNotes(DetailInfoView::StoreNotes onStore, const std::vector<ManagedFont>& familyFonts);
    // The stored record changed (its notes reach the font's own editor at
    // the next reload, unless the user has unsaved edits there).
    void setManagedFont(ManagedFont font);
    DetailInfoView* view() const { return view_; }

    QWidget* contentView() override { return view_; }
    void show(const DisplayConfig& config) override;
    void hide() override;
    void update(const DisplayConfig& config) override;
    void reload() override;
    void setTheme(const DisplayTheme& theme) override;
    void moveDown(KeyScrollStep step) override;
    void moveUp(KeyScrollStep step) override;

private:
    QPointer<DetailInfoView> view_;
};

} // namespace glyphora
