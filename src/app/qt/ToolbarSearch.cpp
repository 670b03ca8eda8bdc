#include "app/qt/ToolbarSearch.h"

#include "app/qt/SearchFieldWidth.h"
#include "search/qt/SearchController.h"
#include "window/ToolsController.h"
#include "window/qt/ToolsBar.h"

namespace glyphora {

ToolbarSearch::ToolbarSearch(ToolsBar& tools, Services services)
    : model_(SearchModel::make(std::move(services.queue)))
{
    model_->tagProvider = std::move(services.tags);
    controller_ = std::make_unique<SearchController>(model_, &tools);
    TokenSearchField* field = &controller_->searchField();
    // The field owns its width follower.
    width_ = new SearchFieldWidth(*field, model_);
    std::weak_ptr<SearchModel> model = model_;
    SearchController* controller = controller_.get();
    model_->onChange = [field = QPointer<TokenSearchField>(field), width = width_, model, controller,
                        show = std::move(services.showFilters)](const SearchModel::Filters& filters) {
        if (show)
            show(filters);
        auto alive = model.lock();
        if (field && alive) {
            field->setFiltering(alive->isFiltering());
            // The controller lives as long as the field: the model's callback goes with this object.
            controller->showFilterSummary();
        }
        // The filter bar's changes reach the width only here.
        if (width)
            width->update();
    };
    tools.setSearchField(field);
    // A slide of the field's width moves the field alone, not the toolbar's other controls.
    width_->followLayout();
    // The filter bar's preview-text filter reads what the previews show.
    ToolsBar* bar = &tools;
    controller_->currentPreview = [bar]() -> std::optional<DisplayContent> {
        return bar->tools().displayConfig().content;
    };
}

SearchFieldWidth& ToolbarSearch::width() const { return *width_; }

ToolbarSearch::~ToolbarSearch()
{
    // Nothing the model still has waiting reaches the field or the overview.
    model_->onChange = nullptr;
}

} // namespace glyphora
