#pragma once
// The toolbar's search field on the search model: typing hands the field's
// content to the model and refreshes the tag suggestions under the field;
// "#" or ":" starts a tag word whose best matches are offered, the first one
// selected; Return and Tab turn the selected suggestion into a token (with
// Alt, the inverse tag), a click on a suggestion too; tags dropped from this
// process become tokens (inverse with Alt); clearing the field clears the
// model and ends editing. The suggestions panel opens while the field is
// being edited, with a placeholder that tells of tag words, and closes when
// editing ends or on a right click or scroll elsewhere in the window. The
// filter bar over the model's filter state rides at its top: its controls
// never take the focus from the field, and a menu it opens does not end the
// editing. With the panel closed, the field names the filter bar's filters
// that are on in place of its "Search" placeholder.
//
// Main thread only; the model's queue is the main queue.

#include "search/SearchModel.h"
#include "preview/DisplayContent.h"
#include "sidebar/qt/SuggestionsWindowController.h"
#include "sidebar/qt/TokenSearchField.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace glyphora {

class FilterBar;

class SearchController : public QObject {
public:
    SearchController(std::shared_ptr<SearchModel> model, QWidget* fieldParent = nullptr);
    ~SearchController() override;

    SearchModel& model() const { return *model_; }
    TokenSearchField& searchField() const { return *field_; }
    // The suggestions panel, made on first use, with the filter bar.
    SuggestionsWindowController& suggestionsController();
    // The filter bar of the panel (made with it).
    FilterBar& filterBar();
    // The content of the previews, for the filter bar's preview-text filter.
    std::function<std::optional<DisplayContent>()> currentPreview;
    bool suggestionsShown() const { return window_ && window_->isVisible(); }

    // Inserts one token per tag at the caret, in order.
    void addTagToken(const std::vector<Tag>& tags);
    // Refreshes the panel for the text before the caret, opening it first.
    void updateSuggestions();
    // Commits the selected suggestion (Return and Tab); answers whether
    // anything was committed.
    bool selectSuggestion(bool inverted, bool keepEditing);
    // The field was cleared: the model clears too.
    void clear();

    void setEnabled(bool enabled);
    // Tells what filters the list where the user sees it with the panel
    // closed: the filter bar's filters in the idle field's placeholder, the
    // whole search in the field's tool tip. After every delivery of filters.
    void showFilterSummary();

private:
    void textDidChange();
    void startSearch();
    void stopSearch();
    // Closes the panel and keeps editing.
    void closeSuggestions();
    // While editing, the application's events are watched: a right click or
    // a scroll elsewhere in the window closes the panel, a left click on a
    // slider too, and any other left click outside the field ends editing.
    void installDismissMonitor();
    void removeDismissMonitor();
    void dismissOnEvent(QObject* watched, QEvent* event);
    bool command(TokenSearchField::Command command);
    bool dropTags(const std::vector<std::string>& names, bool inverted);
    void replaceTagWord(const Tag& tag);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<SearchModel> model_;
    QPointer<TokenSearchField> field_;
    QPointer<SuggestionsWindowController> window_;
    QPointer<FilterBar> filterBar_;
    std::unique_ptr<QObject> monitor_;
};

} // namespace glyphora
