#pragma once
// The search field of the main window's toolbar: the search controller's
// token field placed at the toolbar's trailing end, its suggestions panel an
// overlay of the main window under the field, its tags drawn from the
// library, and the filters its content makes handed on (to the overview),
// debounced by the search model. Main thread only; every callback runs there.

#include "search/SearchModel.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace glyphora {

class SearchController;
class SearchFieldWidth;
class ToolsBar;

class ToolbarSearch {
public:
    struct Services {
        // The tags that suggestions and dropped tags draw from: every user
        // and folder tag; asked each time the suggestions open.
        std::function<std::vector<Tag>()> tags;
        // Receives the filters after each change of the field's content.
        std::function<void(const SearchModel::Filters&)> showFilters;
        // The queue the model debounces on.
        std::shared_ptr<TimedQueue> queue = TimedQueue::main();
    };

    // The field becomes a child of the bar; `tools` outlives this object.
    ToolbarSearch(ToolsBar& tools, Services services);
    ~ToolbarSearch();
    ToolbarSearch(const ToolbarSearch&) = delete;
    ToolbarSearch& operator=(const ToolbarSearch&) = delete;

    SearchController& controller() const { return *controller_; }
    SearchModel& model() const { return *model_; }
    SearchFieldWidth& width() const;

private:
    std::shared_ptr<SearchModel> model_;
    std::unique_ptr<SearchController> controller_;
    QPointer<SearchFieldWidth> width_;
};

} // namespace glyphora
