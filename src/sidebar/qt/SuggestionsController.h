#pragma once
// A scrollable column of suggestion tokens with one of them selected, shown
// under a field that keeps the keyboard focus. The field forwards Up and Down
// (moveUp/moveDown); the pointer selects the row it moves in and clears the
// selection when it leaves the rows; a click reports the selected token. The
// list knows nothing of what the tokens stand for: its owner builds them,
// answers which are highlighted and hears of selections and clicks through
// the three callbacks (called on the main thread).
//
// Rows are 23 apart, the first 10 from the top, each token as wide as its
// text and 10 from the left edge; an empty list shows its empty message.
// The tokens are drawn by a few row views, one per row in view (and one more
// on either side), which take the next tokens as the list scrolls.

#include "sidebar/SuggestionSelection.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "ui/base/qt/TrackingView.h"

#include <QScrollArea>

#include <functional>
#include <memory>
#include <vector>

namespace glyphora {

class Label;

class SuggestionsController : public QScrollArea, private TrackingViewOwner {
public:
    static constexpr int rowSpacing = 23;
    static constexpr int edgeInset = 10;
    // How much room a row scrolled into view keeps above and below.
    static constexpr int scrollMargin = 7;

    explicit SuggestionsController(QWidget* parent = nullptr);
    ~SuggestionsController() override;

    // A click on the list, with the token it acts on: the row clicked when
    // its token does not take the click, else the selected one.
    std::function<void(TokenSuggestion&)> onClick;
    std::function<void(TokenSuggestion*)> onSelection;
    std::function<bool(const TokenSuggestion&)> isHighlighted;

    // Replaces the tokens (the list takes them and deletes them when they are
    // replaced or the list goes), in display order. Nothing is
    // selected afterwards; onSelection hears of the cleared selection.
    void setSuggestions(std::vector<TokenSuggestion*> tokens);
    // Empties the list and clears the selection.
    void removeAllSuggestions();
    const std::vector<TokenSuggestion*>& suggestions() const { return suggestions_; }

    TokenSuggestion* selected() const;
    // Selects the token (one of the list, or none) and re-applies the looks.
    void select(TokenSuggestion* token);
    void selectFirst();
    void moveUp();
    void moveDown();

    // The row view that shows the token now; none while its row is out of view.
    TokenSuggestionView* viewFor(const TokenSuggestion* token) const;

    Label& emptyMessageLabel() const { return *emptyMessage_; }
    TrackingView& suggestionsContainer() const { return *container_; }

    // The pointer, as the container's tracking reports it.
    void trackingEntered(QWidget* row) override;
    void trackingMoved(QWidget* row, QPoint position) override;
    void trackingExited(QWidget* row) override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TokenSuggestion* tokenAt(const SuggestionSelection::Row& row) const;
    void applySelection(TokenSuggestion* previous);
    void layoutRows();
    // Gives each row in view a row view, in place, and hides the views left over.
    void showRowsInView();
    // The row of the token a row view shows; none for another widget.
    SuggestionSelection::Row rowOf(QWidget* view) const;
    // Where the row's token goes in the container.
    QRect rowFrame(std::size_t row) const;
    void showEmptyMessage(bool shown);

    TrackingView* container_;
    Label* emptyMessage_;
    std::vector<TokenSuggestion*> suggestions_;
    SuggestionSelection selection_;
    // The rows that have a view: [begin, end), shown by views_[0...].
    std::size_t shownBegin_ = 0;
    std::size_t shownEnd_ = 0;
    std::vector<TokenSuggestionView*> views_;
    // Tokens of a replaced list, deleted on a later turn of the event loop.
    std::vector<std::unique_ptr<TokenSuggestion>> retired_;
};

} // namespace glyphora
