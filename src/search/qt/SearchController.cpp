#include "search/qt/SearchController.h"

#include "search/qt/FilterBar.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/controls/qt/Slider.h"
#include "ui/base/qt/UiText.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLocale>
#include <QMouseEvent>

#include <functional>

namespace glyphora {

namespace {

SearchModel::Command modelCommand(TokenSearchField::Command command)
{
    using C = TokenSearchField::Command;
    switch (command) {
    case C::moveUp:
        return SearchModel::Command::moveUp;
    case C::moveDown:
        return SearchModel::Command::moveDown;
    case C::cancel:
        return SearchModel::Command::cancel;
    case C::tab:
        return SearchModel::Command::tab;
    case C::altTab:
        return SearchModel::Command::altTab;
    case C::newline:
        return SearchModel::Command::newline;
    case C::altNewline:
        return SearchModel::Command::altNewline;
    }
    return SearchModel::Command::other;
}

std::vector<SearchComponent> components(const std::vector<TokenSearchField::Part>& parts)
{
    std::vector<SearchComponent> out;
    out.reserve(parts.size());
    for (const auto& part : parts)
        out.push_back({part});
    return out;
}

// Watches the application's events and passes every one on.
class EventMonitor final : public QObject {
public:
    explicit EventMonitor(std::function<void(QObject*, QEvent*)> onEvent) : onEvent_(std::move(onEvent)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        onEvent_(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> onEvent_;
};

QString idlePlaceholder() { return uiText("tools.search", "Search", "Placeholder of the font list's search field"); }

QString editingPlaceholder()
{
    return uiText("tools.search.tags", "Type # to filter tags", "Placeholder string for search field when in focus");
}

} // namespace

SearchController::SearchController(std::shared_ptr<SearchModel> model, QWidget* fieldParent)
    : model_(std::move(model)), field_(new TokenSearchField(fieldParent))
{
    showFilterSummary();
    // Its placeholder changes while it edits; its name stays.
    field_->setAccessibleName(idlePlaceholder());
    field_->onClearAction = [this] { clear(); };
    field_->onCommand = [this](TokenSearchField::Command c) { return command(c); };
    field_->onDropTags = [this](const std::vector<std::string>& names, bool alt) { return dropTags(names, alt); };
    connect(field_, &QTextEdit::textChanged, this, [this] { textDidChange(); });
    field_->installEventFilter(this);
}

SearchController::~SearchController()
{
    if (field_)
        field_->removeEventFilter(this);
    removeDismissMonitor();
}

SuggestionsWindowController& SearchController::suggestionsController()
{
    if (!window_) {
        window_ = new SuggestionsWindowController(field_->window());
        // A click in the panel would hand the focus to the first view around
        // it that takes focus on a click, and the field would stop editing
        // before the click is done: the panel passes such focus to the field.
        window_->setFocusPolicy(Qt::ClickFocus);
        window_->setFocusProxy(field_);
        QPointer<SearchController> self(this);
        window_->suggestionsController().onClick = [self](TokenSuggestion& token) {
            auto* tag = dynamic_cast<TagSuggestion*>(&token);
            if (!self || !tag)
                return;
            self->replaceTagWord(tag->attachedObject());
            self->updateSuggestions();
        };
        auto* bar = new FilterBar(model_->filterState());
        bar->getCurrentPreview = [self]() -> std::optional<DisplayContent> {
            return self && self->currentPreview ? self->currentPreview() : std::nullopt;
        };
        // Clicks in the bar leave the caret in the field, so editing goes on.
        bar->setFocusPolicy(Qt::NoFocus);
        for (QWidget* control : bar->findChildren<QWidget*>())
            control->setFocusPolicy(Qt::NoFocus);
        bar->updateMissingGlyphsButton();
        filterBar_ = bar;
        window_->setAccessoryView(bar);
    }
    return *window_;
}

FilterBar& SearchController::filterBar()
{
    suggestionsController();
    return *filterBar_;
}

void SearchController::textDidChange()
{
    model_->textDidChange(components(field_->content()));
    if (field_->hasFocus())
        updateSuggestions();
    else
        stopSearch();
}

void SearchController::updateSuggestions()
{
    SuggestionsWindowController& window = suggestionsController();
    if (!window.isVisible()) {
        window.showBelow(*field_);
        model_->suggestionsOpened();
    }
    const SearchModel::Suggestions suggestions = model_->suggestions(field_->textBeforeCaret());
    std::vector<TokenSuggestion*> tokens;
    tokens.reserve(suggestions.tags.size());
    for (const Tag& tag : suggestions.tags) {
        auto* token = new TagSuggestion(tag);
        token->setHighlighted(true);
        tokens.push_back(token);
    }
    window.suggestionsController().setSuggestions(std::move(tokens));
    if (suggestions.firstSelected)
        window.suggestionsController().selectFirst();
}

void SearchController::startSearch()
{
    field_->setPlaceholderText(editingPlaceholder());
    updateSuggestions();
    installDismissMonitor();
}

void SearchController::stopSearch()
{
    showFilterSummary();
    removeDismissMonitor();
    closeSuggestions();
}

void SearchController::showFilterSummary()
{
    if (!field_)
        return;
    const LanguageLocalizer localizer(toUtf8(QLocale().name()));
    auto join = [](const std::vector<std::string>& parts) {
        QStringList texts;
        for (const auto& part : parts)
            texts << toQString(part);
        return texts.join(QStringLiteral(", "));
    };
    const auto everything = model_->describe(localizer);
    field_->setToolTip(everything.empty()
                           ? QString()
                           : uiText("tools.search.summary", "Showing only fonts that match: %1",
                                    "Tool tip of the search field while it filters; %1 lists the search and filters")
                                 .arg(join(everything)));
    // While it edits, the filter bar shows itself under the field.
    if (field_->hasFocus())
        return;
    const auto bar = model_->describeFilterBar(localizer);
    field_->setPlaceholderText(bar.empty() ? idlePlaceholder()
                                           : uiText("tools.search.filtered", "Filtered: %1",
                                                    "Placeholder of the idle search field while filters of its "
                                                    "filter bar are on; %1 lists them")
                                                 .arg(join(bar)));
}

void SearchController::closeSuggestions()
{
    if (!window_)
        return;
    window_->suggestionsController().removeAllSuggestions();
    window_->hide();
}

void SearchController::installDismissMonitor()
{
    if (monitor_ || !qApp)
        return;
    monitor_ = std::make_unique<EventMonitor>([this](QObject* watched, QEvent* event) {
        dismissOnEvent(watched, event);
    });
    qApp->installEventFilter(monitor_.get());
}

void SearchController::removeDismissMonitor()
{
    // Destroying the monitor takes it out of the application's filters.
    monitor_.reset();
}

void SearchController::dismissOnEvent(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::Wheel)
        return;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !field_ || widget->window() != field_->window())
        return;
    // The panel's own events, and the field's, are theirs.
    if (window_ && (widget == window_ || window_->isAncestorOf(widget)))
        return;
    if (widget == field_ || field_->isAncestorOf(widget))
        return;
    if (type == QEvent::Wheel) {
        closeSuggestions();
        return;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
        closeSuggestions();
        return;
    }
    if (mouse->button() != Qt::LeftButton)
        return;
    for (QWidget* at = widget; at; at = at->parentWidget()) {
        if (qobject_cast<Slider*>(at)) {
            if (type == QEvent::MouseButtonPress)
                closeSuggestions();
            return;
        }
    }
    // Any other left click ends editing, which stops the search.
    field_->clearFocus();
    if (!field_->hasFocus())
        stopSearch();
}

void SearchController::replaceTagWord(const Tag& tag)
{
    const auto start = SearchModel::tagWordStart(field_->textBeforeCaret());
    field_->insertToken(tag, start ? std::optional<int>(field_->textCursor().position() -
                                                        static_cast<int>(field_->textBeforeCaret().size() - *start))
                                   : std::nullopt);
}

bool SearchController::selectSuggestion(bool inverted, bool keepEditing)
{
    TokenSuggestion* selected = window_ ? window_->suggestionsController().selected() : nullptr;
    if (auto* tag = dynamic_cast<TagSuggestion*>(selected)) {
        const Tag committed = SearchModel::committedTag(tag->attachedObject(), inverted);
        replaceTagWord(committed);
        if (!keepEditing)
            stopSearch();
        return true;
    }
    if (!model_->commitWithoutSuggestion(keepEditing))
        return false;
    field_->clearFocus();
    return true;
}

bool SearchController::command(TokenSearchField::Command c)
{
    switch (SearchModel::action(modelCommand(c))) {
    case SearchModel::Action::selectionUp:
        if (window_)
            window_->moveUp();
        return true;
    case SearchModel::Action::selectionDown:
        if (window_)
            window_->moveDown();
        return true;
    case SearchModel::Action::clear:
        field_->clearField();
        return true;
    // Tab completes the tag chosen in the panel; with none chosen it is no
    // command of the field, and moves the focus on.
    case SearchModel::Action::commitKeepEditing:
        return selectSuggestion(false, true);
    case SearchModel::Action::commitInvertedKeepEditing:
        return selectSuggestion(true, true);
    case SearchModel::Action::commit:
        selectSuggestion(false, false);
        return true;
    case SearchModel::Action::commitInverted:
        selectSuggestion(true, false);
        return true;
    case SearchModel::Action::none:
        break;
    }
    return false;
}

void SearchController::addTagToken(const std::vector<Tag>& tags)
{
    for (const Tag& tag : tags)
        field_->insertToken(tag);
}

bool SearchController::dropTags(const std::vector<std::string>& names, bool inverted)
{
    const std::vector<Tag> tags = model_->droppedTags(names, inverted);
    if (tags.empty())
        return false;
    addTagToken(tags);
    return true;
}

void SearchController::clear()
{
    model_->clear();
    // Clearing (the clear button, Escape) ends editing.
    if (field_ && field_->hasFocus()) {
        field_->clearFocus();
        stopSearch();
    }
}

void SearchController::setEnabled(bool enabled)
{
    field_->setEnabled(enabled);
    if (!enabled)
        stopSearch();
}

bool SearchController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_) {
        if (event->type() == QEvent::FocusIn) {
            startSearch();
        } else if (event->type() == QEvent::FocusOut) {
            // A menu of the filter bar, or a click inside the panel, keeps it open.
            const bool toPopup = static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
            QWidget* focused = QApplication::focusWidget();
            const bool insidePanel = window_ && focused && window_->isAncestorOf(focused);
            if (!toPopup && !insidePanel)
                stopSearch();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
