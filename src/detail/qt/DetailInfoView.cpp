#include "detail/qt/DetailInfoView.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/alerts/qt/PopoverView.h"
#include "ui/alerts/qt/ConfirmViewController.h"

#include "detail/InfoNotes.h"
#include "detail/InfoTabGeometry.h"
#include "detail/InfoTags.h"
#include "detail/qt/DetailScrolling.h"
#include "detail/qt/InformationTable.h"
#include "detail/qt/NotesEditor.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "library/FontItem.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/controls/qt/FlowLayout.h"
#include "ui/base/qt/UiText.h"
#include "ui/timing/qt/ViewAnimations.h"

#include <QApplication>
#include <QMouseEvent>
#include <QAbstractButton>
#include <QPointer>
#include <QVBoxLayout>

namespace glyphora {

namespace {

ContainerView* notesSeparator(QWidget* parent)
{
    auto* separator = new ContainerView(parent);
    separator->setFixedHeight(1);
    separator->setColor(toQColor(Theme::current().Interface));
    separator->shouldClickThrough = true;
    return separator;
}

// The height of a part at a width: its height for that width when its
// layout knows one, else its preferred height.
int partHeight(QWidget* part, int width)
{
    const int forWidth = part->hasHeightForWidth() ? part->heightForWidth(width) : -1;
    return std::max(0, forWidth >= 0 ? forWidth : part->sizeHint().height());
}

} // namespace

DetailInfoView::DetailInfoView(std::shared_ptr<const FontItem> fontItem, ManagedFont managedFont,
                                           GetTags getTags, DeleteTag onDeleteTag, Alerting& alerter, QWidget* parent)
    : QWidget(parent), fontItem_(std::move(fontItem)), managedFont_(std::move(managedFont)),
      getTags_(std::move(getTags)), onDeleteTag_(std::move(onDeleteTag)), alerter_(alerter),
      table_(new InformationTable({}, this)), notesStack_(new QWidget(this)), notesLayout_(new QVBoxLayout(notesStack_)),
      tagContainer_(new QWidget(this)), userTagList_(new QWidget(tagContainer_)),
      systemTagList_(new QWidget(tagContainer_))
{
    setObjectName("DetailInfoTab");
    notesLayout_->setContentsMargins(0, 0, 0, 0);
    notesLayout_->setSpacing(0);
    separators_.push_back(notesSeparator(notesStack_));
    notesLayout_->addWidget(separators_.back());
    new FlowLayout(userTagList_, 4);
    new FlowLayout(systemTagList_, 4);
    auto* tags = new QVBoxLayout(tagContainer_);
    tags->setContentsMargins(0, 0, 0, 0);
    tags->setSpacing(16);
    tags->addWidget(userTagList_);
    tags->addWidget(systemTagList_);
}

DetailInfoView::~DetailInfoView() = default;

const FontDataExtractor* DetailInfoView::extractor()
{
    if (!extractor_ && !extractorFailed_ && fontItem_ && fontItem_->hasFont()) {
        try {
            const auto& descriptor = fontItem_->descriptor();
            extractor_ = std::make_unique<FontDataExtractor>(
                std::make_shared<const FontFace>(descriptor.file, descriptor.faceIndex), fontItem_->url());
        } catch (const std::exception& error) {
            extractorFailed_ = true;
            Logger::warning({"Could not read font facts", fontItem_->id(), error.what()});
        }
    }
    return extractor_.get();
}

void DetailInfoView::setupNotes(StoreNotes onStore, const std::vector<ManagedFont>& familyFonts)
{
    if (!notesEditors_.empty())
        return;
    const auto add = [&](const ManagedFont& font, const QString& header) {
        const std::string id = font.id;
        auto* editor = new NotesEditorController(
            QString::fromStdString(font.notes), header,
            [onStore, id](const QString& notes) {
                if (onStore)
                    onStore(notes.toStdString(), id);
            },
            notesStack_);
        editor->setEdgeInsets(24, 16, 24);
        notesEditors_.push_back(editor);
        notesLayout_->addWidget(editor);
        separators_.push_back(notesSeparator(notesStack_));
        notesLayout_->addWidget(separators_.back());
    };
    add(managedFont_, uiText("font.notes", "Notes", "Label for custom notes attached to a font"));
    for (const ManagedFont& member : notedFamilyMembers(managedFont_, familyFonts))
        add(member, QString::fromStdString(familyMemberNotesHeader(member)));
    updateGeometry();
}

void DetailInfoView::showTab()
{
    reload();
    applyTheme();
    fadeIn(this);
}

void DetailInfoView::storePendingNotes()
{
    for (NotesEditorController* editor : notesEditors_)
        editor->storeNotes();
}

void DetailInfoView::setManagedFont(ManagedFont font)
{
    managedFont_ = std::move(font);
}

void DetailInfoView::reload()
{
    reloadTags();
    if (const FontDataExtractor* facts = extractor())
        table_->setRows(FontInfoFormatter().facts(*facts, &managedFont_));
    if (!notesEditors_.empty())
        notesEditors_.front()->setNotes(QString::fromStdString(managedFont_.notes));
    layoutParts(width());
    updateGeometry();
}

void DetailInfoView::reloadTags()
{
    for (TokenSuggestionView* view : tagViews_)
        delete view;
    tagViews_.clear();
    tokens_.clear();
    const std::vector<Tag> tags = getTags_ ? getTags_() : std::vector<Tag>{};
    for (const Tag& tag : tags) {
        auto token = std::make_unique<TagSuggestion>(tag);
        token->setHighlighted(true);
        token->updateColors();
        const bool detachable = isDetachableTag(tag);
        QWidget* list = detachable ? userTagList_ : systemTagList_;
        auto* view = new TokenSuggestionView(list);
        view->setToken(token.get());
        view->setFixedSize(token->sizeHint());
        if (detachable) {
            QPointer<DetailInfoView> self(this);
            token->onClick = [self](TagSuggestion& clicked) {
                if (self)
                    self->confirmDetach(clicked);
            };
        }
        list->layout()->addWidget(view);
        view->show();
        tagViews_.push_back(view);
        tokens_.push_back(std::move(token));
    }
    userTagList_->updateGeometry();
    systemTagList_->updateGeometry();
}

void DetailInfoView::confirmDetach(TagSuggestion& token)
{
    if (!isDetachableTag(token.attachedObject()))
        return;
    TokenSuggestionView* anchor = nullptr;
    for (TokenSuggestionView* view : tagViews_)
        if (view->token() == &token)
            anchor = view;
    if (!anchor)
        return;
    // One question at a time: the one before goes unanswered.
    if (auto before = std::move(detachPopover_))
        before->close();
    for (const auto& each : tokens_) {
        each->isTargeted = false;
        each->updateColors();
    }
    token.isTargeted = true;
    token.updateColors();
    const Tag tag = token.attachedObject();

    // A small question by the token: one Detach button, which Return never
    // presses; Escape or a click elsewhere leaves the tag attached.
    auto* confirm = new ConfirmViewController;
    confirm->isWarning = true;
    confirm->showCancel = false;
    confirm->showMessage = false;
    confirm->destructiveConfirm = true;
    confirm->confirmMessage = uiText("tools.attach.remove", "Detach", "Remove tag from tag attach popover");
    QWidget* content = confirm->view();
    confirm->setParent(content);
    detachConfirmation_ = confirm;

    QPointer<DetailInfoView> self(this);
    const auto untarget = [self] {
        if (!self)
            return;
        for (const auto& each : self->tokens_) {
            each->isTargeted = false;
            each->setHighlighted(true);
            each->updateColors();
        }
    };
    confirm->onConfirm = [self, tag, untarget](bool confirmed) {
        if (!self)
            return;
        // The popover goes on a later turn, this closure with it.
        if (auto popover = std::move(self->detachPopover_))
            popover->close();
        untarget();
        if (confirmed && self->onDeleteTag_)
            self->onDeleteTag_(tag);
    };
    detachPopover_ = std::make_unique<PopoverController>(content);
    detachPopover_->onDismiss = [self, untarget] {
        untarget();
        if (self)
            self->detachPopover_.reset();
    };
    detachPopover_->show(*this, QRect(anchor->mapTo(this, QPoint(0, 0)), anchor->size()), PopoverEdge::bottom);
    if (QAbstractButton* button = confirm->confirmButton())
        button->setFocus(Qt::PopupFocusReason);
}

ConfirmViewController* DetailInfoView::detachConfirmation() const { return detachConfirmation_; }

void DetailInfoView::applyTheme()
{
    const Theme& theme = Theme::current();
    table_->applyTheme(theme);
    for (NotesEditorController* editor : notesEditors_)
        editor->applyTheme(theme);
    // ContainerView has no meta-object of its own, so the separators are
    // kept in a list rather than found among the children.
    for (ContainerView* separator : separators_)
        separator->setColor(toQColor(theme.Interface));
    for (const auto& token : tokens_) {
        token->applyTheme();
        token->updateColors();
    }
}

int DetailInfoView::heightForWidth(int width) const
{
    const auto g = InfoTabGeometry::forWidth(width);
    const int tableHeight = partHeight(table_, int(g.tableWidth));
    const int notesHeight = partHeight(notesStack_, int(g.notesWidth));
    const int tagsHeight = partHeight(tagContainer_, int(g.tableWidth));
    return int(InfoTabGeometry::kTop) + tableHeight + int(InfoTabGeometry::kGap) + notesHeight +
           int(InfoTabGeometry::kGap) + tagsHeight + int(InfoTabGeometry::kTagBottom);
}

QSize DetailInfoView::sizeHint() const
{
    const int w = std::max(width(), 600);
    return {w, heightForWidth(w)};
}

bool DetailInfoView::event(QEvent* event)
{
    // The parts ask for a new layout when their content changes.
    if (event->type() == QEvent::LayoutRequest)
        layoutParts(width());
    return QWidget::event(event);
}

void DetailInfoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts(width());
}

void DetailInfoView::layoutParts(int width)
{
    const auto g = InfoTabGeometry::forWidth(width);
    const int tableWidth = int(g.tableWidth);
    const int notesWidth = int(g.notesWidth);
    const int tableX = (width - tableWidth) / 2;
    int y = int(InfoTabGeometry::kTop);
    table_->setGeometry(tableX, y, tableWidth, partHeight(table_, tableWidth));
    y += table_->height() + int(InfoTabGeometry::kGap);
    const int notesX = std::max(0, tableX - int(InfoTabGeometry::kNotesOutset));
    notesStack_->setGeometry(notesX, y, notesWidth, partHeight(notesStack_, notesWidth));
    y += notesStack_->height() + int(InfoTabGeometry::kGap);
    tagContainer_->setGeometry(tableX, y, tableWidth, partHeight(tagContainer_, tableWidth));
}

void DetailInfoView::moveDown(KeyScrollStep step)
{
    if (step == KeyScrollStep::document)
        scrollViewTo(this, height());
    else
        scrollViewTo(this, visibleRectOf(this).top() + 100);
}

void DetailInfoView::moveUp(KeyScrollStep step)
{
    if (step == KeyScrollStep::document)
        scrollViewTo(this, 0);
    else
        scrollViewTo(this, visibleRectOf(this).top() - 100);
}

void DetailInfoView::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on empty space ends editing in a notes editor and any
    // selection in the table; the view keeps the focus for the pane's keys.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
        setFocus(Qt::MouseFocusReason);
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace glyphora
