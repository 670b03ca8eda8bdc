#include "sidebar/qt/SuggestionsController.h"

#include "ui/controls/qt/Label.h"
#include "ui/base/qt/UiText.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace glyphora {

SuggestionsController::SuggestionsController(QWidget* parent)
    : QScrollArea(parent), container_(new TrackingView),
      emptyMessage_(new Label(uiText("tools.suggestions.empty", "No suggestions found", "Empty message of a suggestion list"),
                              Label::Variant::mini))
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
    std::vector<TokenSuggestion*> removed = std::move(suggestions_);
    suggestions_.clear();
    shownBegin_ = shownEnd_ = 0;
    // Out of their rows at once, so that the tracking sees them no more.
    for (TokenSuggestionView* view : views_) {
        view->hide();
        view->setToken(nullptr);
    }
    selection_.reset(0);
    applySelection(previous);
    // A click on a row, or a change of the selection, may be what rebuilds
    // the list while a token still runs its click or is in its owner's
    // hands: every token goes once the event is over.
    if (removed.empty())
        return;
    const bool firstRetired = retired_.empty();
    for (TokenSuggestion* token : removed)
        retired_.emplace_back(token);
    if (firstRetired)
        QMetaObject::invokeMethod(this, [this] { retired_.clear(); }, Qt::QueuedConnection);
}

TokenSuggestion* SuggestionsController::tokenAt(const SuggestionSelection::Row& row) const
{
    return row && *row < suggestions_.size() ? suggestions_[*row] : nullptr;
}

TokenSuggestion* SuggestionsController::selected() const { return tokenAt(selection_.selected()); }

TokenSuggestionView* SuggestionsController::viewFor(const TokenSuggestion* token) const
{
    TokenSuggestionView* view = token ? token->view() : nullptr;
    return view && view->parentWidget() == container_ && !view->isHidden() ? view : nullptr;
}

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
    // Hidden while tokens are shown, so that no row is tracked for it.
    emptyMessage_->setParent(container_);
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
    // Only the rows in view, and one more on either side, have a view: a
    // list of thousands of tags would otherwise make a widget per tag on
    // every keystroke.
    const std::size_t count = suggestions_.size();
    const int top = verticalScrollBar()->value() - edgeInset;
    const int bottom = verticalScrollBar()->value() + viewport()->height() - edgeInset;
    const std::size_t begin = std::min(count, static_cast<std::size_t>(std::max(0, top / rowSpacing - 1)));
    const std::size_t end = std::max(begin, std::min(count, static_cast<std::size_t>(std::max(0, bottom / rowSpacing + 2))));
    while (views_.size() < end - begin) {
        auto* view = new TokenSuggestionView(container_);
        view->onRowClick = [this](TokenSuggestion& token) {
            if (onClick)
                onClick(token);
        };
        views_.push_back(view);
    }
    for (std::size_t k = 0; k < views_.size(); ++k) {
        TokenSuggestionView* view = views_[k];
        const std::size_t row = begin + k;
        if (row >= end) {
            view->hide();
            view->setToken(nullptr);
            continue;
        }
        view->setToken(suggestions_[row]);
        view->setGeometry(rowFrame(row));
        view->show();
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

SuggestionSelection::Row SuggestionsController::rowOf(QWidget* view) const
{
    auto* row = dynamic_cast<TokenSuggestionView*>(view);
    if (!row || !row->token())
        return {};
    for (std::size_t i = shownBegin_; i < shownEnd_; ++i)
        if (suggestions_[i] == row->token())
            return i;
    return {};
}

void SuggestionsController::trackingEntered(QWidget* row) { selection_.mouseEntered(rowOf(row)); }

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
