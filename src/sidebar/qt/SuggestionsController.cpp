#include "sidebar/qt/SuggestionsController.h"

#include "ui/qt/Label.h"
#include "ui/qt/UiText.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace glyphora {

SuggestionsController::SuggestionsController(QWidget* parent)
    : QScrollArea(parent), container_(new TrackingView), emptyMessage_(new Label(uiText("tools.suggestions.empty", "No suggestions found", "Empty message of a suggestion list"), Label::Variant::mini))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    // No background of its own: the window's material shows through.
    viewport()->setAutoFillBackground(false);
    container_->setAutoFillBackground(false);
    container_->setOwner(this);
    container_->installEventFilter(this);
    setWidget(container_);
    showEmptyMessage(true);
    layoutRows();
    verticalScrollBar()->connect(verticalScrollBar(), &QScrollBar::valueChanged, container_, [this] {
        showRowsInView();
        container_->updateTrackingAreas();
    });
}

SuggestionsController::~SuggestionsController()
{
    container_->setOwner(nullptr);
    // Rows out of view have no parent to delete them.
    for (TokenSuggestion* token : suggestions_)
        delete token;
}

void SuggestionsController::setSuggestions(std::vector<TokenSuggestion*> tokens)
{
    removeAllSuggestions();
    if (isHighlighted)
        for (TokenSuggestion* token : tokens)
            token->setHighlighted(isHighlighted(*token));
    suggestions_ = std::move(tokens);
    selection_.reset(suggestions_.size());
    showEmptyMessage(suggestions_.empty());
    verticalScrollBar()->setValue(0);
    layoutRows();
    container_->updateTrackingAreas();
}

void SuggestionsController::removeAllSuggestions()
{
    TokenSuggestion* previous = selected();
    // Out of the container at once, so that its tracking sees them no more.
    std::vector<TokenSuggestion*> removed = std::move(suggestions_);
    const std::size_t shownBegin = shownBegin_;
    const std::size_t shownEnd = std::min(shownEnd_, removed.size());
    for (std::size_t i = shownBegin; i < shownEnd; ++i) {
        removed[i]->hide();
        removed[i]->setParent(nullptr);
    }
    suggestions_.clear();
    shownBegin_ = shownEnd_ = 0;
    selection_.reset(0);
    applySelection(previous);
    // A click on a row in view, or a change of the selection, may be what
    // rebuilds the list: those tokens go once the event is over. The others
    // were never under the pointer and go now, which spares a posted event
    // per token on lists of thousands.
    for (std::size_t i = 0; i < removed.size(); ++i) {
        if ((i >= shownBegin && i < shownEnd) || removed[i] == previous)
            removed[i]->deleteLater();
        else
            delete removed[i];
    }
}

TokenSuggestion* SuggestionsController::tokenAt(const SuggestionSelection::Row& row) const
{
    return row && *row < suggestions_.size() ? suggestions_[*row] : nullptr;
}

TokenSuggestion* SuggestionsController::selected() const { return tokenAt(selection_.selected()); }

void SuggestionsController::select(TokenSuggestion* token)
{
    TokenSuggestion* previous = selected();
    const auto found = std::find(suggestions_.begin(), suggestions_.end(), token);
    selection_.select(found == suggestions_.end() ? SuggestionSelection::Row{}
                                                  : SuggestionSelection::Row(found - suggestions_.begin()));
    applySelection(previous);
}

void SuggestionsController::selectFirst()
{
    TokenSuggestion* previous = selected();
    selection_.selectFirst();
    applySelection(previous);
}

void SuggestionsController::moveUp()
{
    TokenSuggestion* previous = selected();
    selection_.moveUp();
    applySelection(previous);
}

void SuggestionsController::moveDown()
{
    TokenSuggestion* previous = selected();
    selection_.moveDown();
    applySelection(previous);
}

void SuggestionsController::applySelection(TokenSuggestion* previous)
{
    if (previous) {
        previous->isTargeted = false;
        previous->updateColors();
    }
    TokenSuggestion* now = selected();
    if (now) {
        now->isTargeted = true;
        now->updateColors();
        // The row and 7 above and below it come into view.
        const QRect frame = rowFrame(*selection_.selected());
        QScrollBar* bar = verticalScrollBar();
        const int top = frame.top() - scrollMargin;
        const int bottom = frame.bottom() + 1 + scrollMargin;
        if (top < bar->value())
            bar->setValue(top);
        else if (bottom > bar->value() + viewport()->height())
            bar->setValue(bottom - viewport()->height());
    }
    if (onSelection)
        onSelection(now);
}

void SuggestionsController::showEmptyMessage(bool shown)
{
    // Out of the container while tokens are shown, so that no row is tracked for it.
    emptyMessage_->setParent(shown ? static_cast<QWidget*>(container_) : this);
    emptyMessage_->setVisible(shown);
}

QRect SuggestionsController::rowFrame(std::size_t row) const
{
    const QSize hint = suggestions_[row]->sizeHint();
    const int top = edgeInset + rowSpacing * static_cast<int>(row);
    return {edgeInset, top, std::min(hint.width(), std::max(0, viewport()->width() - 2 * edgeInset)), hint.height()};
}

void SuggestionsController::layoutRows()
{
    const int width = viewport()->width();
    int bottom = 0;
    if (suggestions_.empty()) {
        emptyMessage_->setGeometry(edgeInset, 3, std::max(0, width - 2 * edgeInset),
                                   emptyMessage_->sizeHint().height());
        bottom = emptyMessage_->geometry().bottom() + 1 + edgeInset;
    } else {
        bottom = rowFrame(suggestions_.size() - 1).bottom() + 1 + edgeInset;
    }
    // At least the visible height; taller when the rows need it, so it scrolls.
    container_->resize(width, std::max(bottom, viewport()->height()));
    showRowsInView();
}

void SuggestionsController::showRowsInView()
{
    // Only the rows in view, and one more on either side, are in the
    // container: a list of thousands of tags would otherwise make each
    // rebuild and each move of the pointer pay for every row.
    const std::size_t count = suggestions_.size();
    const int top = verticalScrollBar()->value() - edgeInset;
    const int bottom = verticalScrollBar()->value() + viewport()->height() - edgeInset;
    const std::size_t begin = std::min(count, static_cast<std::size_t>(std::max(0, top / rowSpacing - 1)));
    const std::size_t end = std::min(count, static_cast<std::size_t>(std::max(0, bottom / rowSpacing + 2)));
    for (std::size_t i = shownBegin_; i < shownEnd_; ++i) {
        if (i >= begin && i < end)
            continue;
        suggestions_[i]->hide();
        suggestions_[i]->setParent(nullptr);
    }
    for (std::size_t i = begin; i < end; ++i) {
        TokenSuggestion* token = suggestions_[i];
        if (token->parentWidget() != container_)
            token->setParent(container_);
        token->setGeometry(rowFrame(i));
        token->show();
    }
    shownBegin_ = begin;
    shownEnd_ = end;
}

void SuggestionsController::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutRows();
    container_->updateTrackingAreas();
}

void SuggestionsController::trackingEntered(QWidget* row)
{
    const auto found = std::find(suggestions_.begin(), suggestions_.end(), row);
    selection_.mouseEntered(found == suggestions_.end() ? SuggestionSelection::Row{}
                                                        : SuggestionSelection::Row(found - suggestions_.begin()));
}

void SuggestionsController::trackingMoved(QWidget*, QPoint)
{
    TokenSuggestion* previous = selected();
    selection_.mouseMoved();
    if (selected() != previous)
        applySelection(previous);
}

void SuggestionsController::trackingExited(QWidget*)
{
    TokenSuggestion* previous = selected();
    selection_.mouseExited();
    applySelection(previous);
}

bool SuggestionsController::eventFilter(QObject* watched, QEvent* event)
{
    // The container would report the pointer's arrival as a move; a list
    // appearing under a resting pointer keeps what the keyboard or the owner
    // selected, so the rows count from the pointer's first real move.
    if (watched == container_ && event->type() == QEvent::Enter)
        return true;
    return QScrollArea::eventFilter(watched, event);
}

void SuggestionsController::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    container_->updateTrackingAreas();
}

void SuggestionsController::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        if (TokenSuggestion* token = selected(); token && onClick) {
            event->accept();
            onClick(*token);
            return;
        }
    QScrollArea::mouseReleaseEvent(event);
}

} // namespace glyphora
