#include "sidebar/qt/TagAttachController.h"

#include "sidebar/qt/SuggestionsController.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "ui/alerts/PopoverPlacement.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/BorderView.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/controls/qt/Label.h"
#include "ui/alerts/qt/PopoverView.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/theme/qt/Skinnable.h"
#include "ui/controls/qt/TextField.h"
#include "ui/base/qt/UiText.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace glyphora {

// While the detach confirmation is up: Escape on it, or a press anywhere
// but on it, dismisses it; the press goes on to whatever it was for.
class TagAttachController::ConfirmationWatcher final : public QObject {
public:
    explicit ConfirmationWatcher(TagAttachController& owner) : QObject(&owner), owner_(owner)
    {
        qApp->installEventFilter(this);
    }
    ~ConfirmationWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* frame = owner_.confirmFrame_;
        if (!frame || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const bool onConfirmation = widget == frame || frame->isAncestorOf(widget);
        if (event->type() == QEvent::MouseButtonPress && !onConfirmation) {
            owner_.dismissDetachConfirmation();
            return false;
        }
        if (event->type() == QEvent::KeyPress && onConfirmation &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            owner_.dismissDetachConfirmation();
            return true;
        }
        return false;
    }

private:
    TagAttachController& owner_;
};

namespace {

QColor attachColorScaled(const SRGBColor& color, double alphaFactor)
{
    QColor q = toQColor(color);
    q.setAlphaF(q.alphaF() * alphaFactor);
    return q;
}

QString infoLineText(TagAttachInfoLine line)
{
    switch (line) {
    case TagAttachInfoLine::attach:
        return uiText("tools.attach.attach", "Press Tab to toggle, Enter to attach.",
                      "Quick attach hint while text is typed and there are results");
    case TagAttachInfoLine::emptyResults:
        return uiText("tools.attach.empty.results", "No tags found.", "Quick attach: no tag matches the typed text");
    case TagAttachInfoLine::detach:
        return uiText("tools.attach.detach", "Press Tab to detach.",
                      "Quick attach hint while the field is empty and a tag is selected");
    case TagAttachInfoLine::empty:
        return uiText("tools.attach.empty", "No tags attached.", "Quick attach: empty list for one font");
    case TagAttachInfoLine::emptyMulti:
        return uiText("tools.attach.empty.multi", "No tag is attached to all of these fonts.",
                      "Quick attach: empty list for several fonts");
    case TagAttachInfoLine::searchComment:
        return uiText("tools.attach.searchComment", "Type to start searching.",
                      "Quick attach hint while the field is empty and nothing is selected");
    case TagAttachInfoLine::apply:
        break;
    }
    return uiText("tools.attach.apply", "Press Enter or Esc to apply changes.",
                  "Quick attach: second line while there are changes");
}

TagAttachKey attachKeyOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Up:
        return plain ? TagAttachKey::up : TagAttachKey::other;
    case Qt::Key_Down:
        return plain ? TagAttachKey::down : TagAttachKey::other;
    case Qt::Key_Backspace:
        // Alt or Ctrl with Backspace delete a word: the field's own.
        return plain || modifiers == Qt::ShiftModifier ? TagAttachKey::backspace : TagAttachKey::other;
    case Qt::Key_Escape:
        return TagAttachKey::escape;
    case Qt::Key_Tab:
        return plain ? TagAttachKey::tab : TagAttachKey::other;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return plain ? TagAttachKey::enter : TagAttachKey::other;
    default:
        return TagAttachKey::other;
    }
}

} // namespace

TagAttachController::TagAttachController(QWidget* parent)
    : QWidget(parent), header_(new ContainerView), titleLabel_(new Label({}, Label::Variant::mini)),
      inputField_(new TextField(3, 6)), suggestions_(new SuggestionsController), infoSection_(new BorderView),
      infoLabel_(new Label({}, Label::Variant::mini))
{
    setFixedWidth(fieldWidth + 2 * spacing);

    titleLabel_->setWordWrap(true);
    titleLabel_->setTextFormat(Qt::PlainText);
    inputField_->setFixedWidth(fieldWidth);
    inputField_->setMinimumHeight(26);
    inputField_->setClearable(true);
    inputField_->setPlaceholderText(uiText("tools.attach.search", "Search", "Placeholder of the quick attach field"));
    inputField_->installEventFilter(this);
    infoLabel_->setWordWrap(true);
    infoLabel_->setTextFormat(Qt::PlainText);
    infoSection_->setBorder(BorderEdges{BorderEdges::top});
    suggestions_->setFixedHeight(listHeight);

    // The title and the field lie on the popover's base colour, the list and
    // the info strip on the popover's own background.
    header_->setColor(toQColor(Theme::current().PopoverBase));
    header_->shouldClickThrough = true;
    auto* headerLayout = new QVBoxLayout(header_);
    headerLayout->setContentsMargins(spacing, spacing, spacing, spacing);
    headerLayout->setSpacing(spacing);
    headerLayout->addWidget(titleLabel_);
    headerLayout->addWidget(inputField_);

    auto* infoLayout = new QVBoxLayout(infoSection_);
    infoLayout->setContentsMargins(6, 7, 6, 6);
    infoLayout->addWidget(infoLabel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    layout->addWidget(suggestions_);
    layout->addWidget(infoSection_);

    QPointer<TagAttachController> self(this);
    suggestions_->onClick = [self](TokenSuggestion& token) {
        if (self)
            self->toggle(token);
    };
    suggestions_->onSelection = [self](TokenSuggestion*) {
        if (self)
            self->updateInfo();
    };
    suggestions_->isHighlighted = [self](const TokenSuggestion& token) {
        const auto* tag = dynamic_cast<const TagSuggestion*>(&token);
        return self && tag && self->state_.isAttached(tag->attachedObject());
    };
    connect(inputField_, &QLineEdit::textEdited, this, [this] { updateSuggestions(); });

    setName(std::string());
    updateColors();
}

TagAttachController::~TagAttachController() = default;

void TagAttachController::setName(const std::string& name)
{
    name_ = name;
    titleLabel_->setText(uiText("tools.attach.title", "Attach tags to %@", "Title of the quick attach popover")
                             .replace(QStringLiteral("%@"), toQString(name)));
}

void TagAttachController::updateColors()
{
    const Theme& theme = Theme::current();
    QPalette palette = inputField_->palette();
    palette.setColor(QPalette::Base, toQColor(theme.TextFieldBackground));
    inputField_->setPalette(palette);
    inputField_->updatePlaceholder(toQColor(theme.TextFieldPlaceholder));
    if (ColorButton* clear = inputField_->clearButton())
        clear->update();
    titleLabel_->setTextColor(toQColor(theme.Action));
    suggestions_->emptyMessageLabel().applyVariant();
    infoSection_->setBorderColor(attachColorScaled(theme.Interface, 0.5));
    infoLabel_->setTextColor(attachColorScaled(theme.Label, 0.8));
}

void TagAttachController::updateSuggestions()
{
    const QString text = inputField_->text();
    std::vector<TokenSuggestion*> tokens;
    for (Tag& tag : state_.matchingTags(toUtf8(text)))
        tokens.push_back(new TagSuggestion(std::move(tag)));
    suggestions_->setSuggestions(std::move(tokens));
    if (!text.isEmpty())
        suggestions_->selectFirst();
    else
        suggestions_->select(nullptr);
    updateInfo();
}

void TagAttachController::updateInfo()
{
    QStringList lines;
    for (TagAttachInfoLine line :
         state_.infoLines(toUtf8(inputField_->text()), suggestions_->selected() != nullptr, suggestions_->suggestions().size()))
        lines << infoLineText(line);
    infoLabel_->setText(lines.join(QLatin1Char('\n')));
    // The info strip speaks for an empty list.
    suggestions_->emptyMessageLabel().setText(QString());
}

void TagAttachController::clearInput()
{
    suggestions_->select(nullptr);
    inputField_->clear(false);
    updateSuggestions();
}

void TagAttachController::toggle(TokenSuggestion& token)
{
    auto* tag = dynamic_cast<TagSuggestion*>(&token);
    if (!tag)
        return;
    if (!state_.isAttached(tag->attachedObject())) {
        attach(*tag);
        return;
    }
    // The list may be rebuilt while the confirmation is open: the token is
    // found again by its tag.
    QPointer<TagAttachController> self(this);
    confirmDetach(*tag, [self, detached = tag->attachedObject()] {
        if (!self)
            return;
        for (TokenSuggestion* shown : self->suggestions_->suggestions())
            if (auto* target = dynamic_cast<TagSuggestion*>(shown); target && target->attachedObject() == detached) {
                self->completeDetach(*target);
                return;
            }
    });
}

void TagAttachController::attach(TagSuggestion& token)
{
    token.setHighlighted(true);
    state_.attach(token.attachedObject());
    updateInfo();
}

void TagAttachController::detach(TagSuggestion& token) { state_.detach(token.attachedObject()); }

void TagAttachController::confirmDetach(TagSuggestion& token, std::function<void()> completion)
{
    dismissDetachConfirmation();
    auto* confirm = new ConfirmViewController;
    confirm->isWarning = true;
    confirm->showCancel = false;
    confirm->showMessage = false;
    confirm->destructiveConfirm = true;
    static const QString detachTitle = uiText("tools.attach.remove", "Detach", "Confirm button of detaching a tag");
    confirm->confirmMessage = detachTitle;

    // A small framed piece over the panel, as a popover beside the token:
    // one popup window holds the whole editor, so no second one comes and
    // goes above it.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(8, 8, 8, 8);
    PopoverView* view = confirm->view();
    layout->addWidget(view);
    confirm->setParent(frame);
    frame->adjustSize();

    // The token's row in the list; the list itself while the row is not shown.
    QWidget* shown = suggestions_->viewFor(&token);
    if (!shown)
        shown = suggestions_;
    const QRect tokenRect(shown->mapTo(this, QPoint(0, 0)), shown->size());
    const PopoverEdge edge = layoutDirection() == Qt::RightToLeft ? PopoverEdge::left : PopoverEdge::right;
    const auto toRect = [](const QRect& r) {
        return Rect{{double(r.x()), double(r.y())}, {double(r.width()), double(r.height())}};
    };
    const Rect placed = popoverplacement::popoverFrame(toRect(tokenRect),
                                                       Size{double(frame->width()), double(frame->height())}, edge,
                                                       toRect(rect()));
    frame->move(int(placed.origin.x), int(placed.origin.y));
    frame->show();
    frame->raise();

    confirm->onConfirm = [self = QPointer<TagAttachController>(this), completion = std::move(completion)](bool) {
        if (self)
            self->dismissDetachConfirmation();
        if (completion)
            completion();
    };
    confirmFrame_ = frame;
    confirm_ = confirm;
    watcher_ = new ConfirmationWatcher(*this);
    if (QAbstractButton* button = confirm->confirmButton())
        button->setFocus(Qt::PopupFocusReason);
}

void TagAttachController::dismissDetachConfirmation()
{
    if (!confirmFrame_)
        return;
    // Later, as the frame: the watcher may be what is calling.
    if (watcher_)
        watcher_->deleteLater();
    QWidget* frame = confirmFrame_;
    confirmFrame_ = nullptr;
    confirm_ = nullptr;
    frame->hide();
    // Later: the confirm button may be what is calling.
    frame->deleteLater();
    inputField_->setFocus(Qt::PopupFocusReason);
}

void TagAttachController::completeDetach(TagSuggestion& token)
{
    detach(token);
    token.setHighlighted(false);
    if (inputField_->text().isEmpty())
        updateSuggestions();
    else
        updateInfo();
}

ConfirmViewController* TagAttachController::detachConfirmation() const
{
    return confirmFrame_ ? confirm_.data() : nullptr;
}

void TagAttachController::complete()
{
    // From a copy: completing closes the popover that owns this controller.
    if (auto completed = onComplete)
        completed(state_.changes());
}

void TagAttachController::handleReturn()
{
    if (inputField_->text().isEmpty()) {
        complete();
        return;
    }
    if (auto* tag = dynamic_cast<TagSuggestion*>(suggestions_->selected())) {
        attach(*tag);
        clearInput();
    }
}

void TagAttachController::handleCancel()
{
    if (inputField_->text().isEmpty()) {
        complete();
        return;
    }
    inputField_->clear(false);
    updateSuggestions();
}

bool TagAttachController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != inputField_ || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const TagAttachKey key = attachKeyOf(*static_cast<QKeyEvent*>(event));
    const auto action = tagAttachKeyAction(key, inputField_->text().isEmpty());
    // Tab toggles the chosen suggestion; with none chosen it moves on, as
    // Tab does elsewhere, and out of the popover past its last control.
    if (key == TagAttachKey::tab && !suggestions_->selected())
        return false;
    switch (action) {
    case TagAttachKeyAction::ignored:
        return false;
    case TagAttachKeyAction::moveUp:
        suggestions_->moveUp();
        break;
    case TagAttachKeyAction::moveDown:
        suggestions_->moveDown();
        break;
    case TagAttachKeyAction::toggleSelected:
        if (TokenSuggestion* selected = suggestions_->selected())
            toggle(*selected);
        break;
    case TagAttachKeyAction::cancel:
        handleCancel();
        break;
    case TagAttachKeyAction::confirm:
        handleReturn();
        break;
    }
    return true;
}

bool TagAttachController::event(QEvent* event)
{
    if (isThemeChange(event)) {
        header_->setColor(toQColor(Theme::current().PopoverBase));
        updateColors();
    }
    return QWidget::event(event);
}

} // namespace glyphora
