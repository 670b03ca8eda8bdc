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
    verticalScrollBar()->connect(verticalScrollBar(), &QScrollBar::valueChanged, container_,
                                 [this] { container_->updateTrackingAreas(); });
}

SuggestionsController::~SuggestionsController()
{
    container_->setOwner(nullptr);
}

void SuggestionsController::setSuggestions(std::vector<TokenSuggestion*> tokens)
{
    removeAllSuggestions();
    for (TokenSuggestion* token : tokens) {
        if (isHighlighted)
            token->setHighlighted(isHighlighted(*token));
        token->setParent(container_);
        token->show();
    }
    suggestions_ = std::move(tokens);
    selection_.reset(suggestions_.size());
    showEmptyMessage(suggestions_.empty());
    layoutRows();
    verticalScrollBar()->setValue(0);
    container_->updateTrackingAreas();
}

void SuggestionsController::removeAllSuggestions()
{
    TokenSuggestion* previous = selected();
    // Out of the container at once, so that its tracking sees them no more;
    // deleted later, as a click on one of them may be what rebuilds the list.
    for (TokenSuggestion* token : suggestions_) {
        token->hide();
        token->setParent(nullptr);
        token->deleteLater();
    }
    suggestions_.clear();
    selection_.reset(0);
    applySelection(previous);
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
        QScrollBar* bar = verticalScrollBar();
        const int top = now->geometry().top() - scrollMargin;
        const int bottom = now->geometry().bottom() + 1 + scrollMargin;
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

void SuggestionsController::layoutRows()
{
    const int width = viewport()->width();
    int bottom = 0;
    if (suggestions_.empty()) {
        emptyMessage_->setGeometry(edgeInset, 3, std::max(0, width - 2 * edgeInset),
                                   emptyMessage_->sizeHint().height());
        bottom = emptyMessage_->geometry().bottom() + 1 + edgeInset;
    }
    for (std::size_t i = 0; i < suggestions_.size(); ++i) {
        TokenSuggestion* token = suggestions_[i];
        const QSize hint = token->sizeHint();
        const int top = edgeInset + rowSpacing * static_cast<int>(i);
        token->setGeometry(edgeInset, top, std::min(hint.width(), std::max(0, width - 2 * edgeInset)), hint.height());
        bottom = top + hint.height() + edgeInset;
    }
    // At least the visible height; taller when the rows need it, so it scrolls.
    container_->resize(width, std::max(bottom, viewport()->height()));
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
