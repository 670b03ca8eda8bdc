#pragma once
// The toolbar's search field on the search model: typing hands the field's
// content to the model and refreshes the tag suggestions under the field;
// "#" or ":" starts a tag word whose best matches are offered, the first one
// selected; Return and Tab turn the selected suggestion into a token (with
// Alt, the inverse tag), a click on a suggestion too; tags dropped from this
// process become tokens (inverse with Alt); clearing the field clears the
// model. The suggestions panel opens while the field is being edited and
// closes when editing ends.
//
// Main thread only; the model's queue is the main queue.

#include "lists/SearchModel.h"
#include "sidebar/qt/SuggestionsWindowController.h"
#include "sidebar/qt/TokenSearchField.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace glyphora {

class SearchController : public QObject {
public:
    SearchController(std::shared_ptr<SearchModel> model, QWidget* fieldParent = nullptr);
    ~SearchController() override;

    SearchModel& model() const { return *model_; }
    TokenSearchField& searchField() const { return *field_; }
    // The suggestions panel, made on first use.
    SuggestionsWindowController& suggestionsController();
    bool suggestionsShown() const { return window_ && window_->isVisible(); }

    // Inserts one token per tag at the caret, in order.
    void addTagToken(const std::vector<Tag>& tags);
    // Refreshes the panel for the text before the caret, opening it first.
    void updateSuggestions();
    // Commits the selected suggestion (Return and Tab).
    void selectSuggestion(bool inverted, bool keepEditing);
    // The field was cleared: the model clears too.
    void clear();

    void setEnabled(bool enabled);

private:
    void textDidChange();
    void startSearch();
    void stopSearch();
    bool command(TokenSearchField::Command command);
    bool dropTags(const std::vector<std::string>& names, bool inverted);
    void replaceTagWord(const Tag& tag);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<SearchModel> model_;
    QPointer<TokenSearchField> field_;
    QPointer<SuggestionsWindowController> window_;
};

} // namespace glyphora
