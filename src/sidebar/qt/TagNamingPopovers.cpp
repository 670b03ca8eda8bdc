#include "sidebar/qt/TagNamingPopovers.h"

#include "foundation/Logger.h"
#include "sidebar/TagRename.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/alerts/qt/NameViewController.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/alerts/qt/PopoverView.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowHelpers.h"

#include <QFrame>
#include <QLineEdit>

namespace glyphora {

namespace {

// A refused name: the popover moves left and right and stays open.
void shake(PopoverController* popover)
{
    if (popover && popover->popover())
        shakeWindow(*popover->popover(), 3, 0.03, 0.4);
}

} // namespace

TagNamingPopovers::TagNamingPopovers(QWidget& newButton) : newButton_(newButton) {}

TagNamingPopovers::~TagNamingPopovers() = default;

PopoverController* TagNamingPopovers::popover() const
{
    return popover_ && popover_->popover() ? popover_.get() : nullptr;
}

PopoverController& TagNamingPopovers::open(QWidget* content)
{
    // The one shown before closes by program.
    popover_ = std::make_unique<PopoverController>(content);
    return *popover_;
}

void TagNamingPopovers::showNewPopover()
{
    auto* confirm = new ConfirmViewController;
    confirm->showMessage = false;
    confirm->highlightedConfirmStyle = false;
    confirm->confirmMessage = uiText("sidebar.import", "Import Fonts", "Sidebar import fonts button");
    confirm->cancelMessage = uiText("sidebar.newtag", "New Tag", "Sidebar new tag button");
    QWidget* view = confirm->view();
    confirm->setParent(view);
    PopoverController& popover = open(view);
    PopoverController* shown = &popover;
    confirm->onConfirm = [this, shown](bool importFonts) {
        if (popover_.get() != shown)
            return;
        shown->close();
        // Replacing the controller leaves this callback's content alone: the
        // closed frame deletes it later.
        if (importFonts) {
            if (onImportDirectory)
                onImportDirectory();
        } else {
            showTagNamePopover(std::nullopt, [this](const std::optional<std::string>& name) { return createTag(name); });
        }
    };
    popover.show(newButton_);
}

void TagNamingPopovers::showTagNamePopover(const std::optional<Tag>& parent, CreationCallback onCreate)
{
    auto* name = new NameViewController;
    QLineEdit* field = name->textField();
    field->setPlaceholderText(uiText("tag.create.placeholder", "new-tag", "Tag name placeholder if empty"));
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, toQColor(Theme::current().Label));
    field->setPalette(palette);
    if (parent)
        field->setText(toQString(parent->id() + "/"));
    QWidget* view = name->view();
    name->setParent(view);

    PopoverController& popover = open(view);
    PopoverController* shown = &popover;
    auto callback = std::make_shared<CreationCallback>(std::move(onCreate));
    popover.onDismiss = [callback] { (*callback)(std::nullopt); };
    name->onConfirm = [this, shown, callback](const QString& text) {
        if ((*callback)(toUtf8(text))) {
            if (popover_.get() == shown)
                shown->close();
        } else {
            shake(shown);
        }
    };
    popover.show(newButton_);
    name->focus();
}

bool TagNamingPopovers::createTag(const std::optional<std::string>& name)
{
    if (!name)
        return false;
    auto coordinator = delegate.lock();
    if (!coordinator)
        return false;
    return coordinator->createTag(*name).has_value();
}

void TagNamingPopovers::beginRename(const Tag& tag, int row)
{
    QWidget* cell = tagCell ? tagCell(row) : nullptr;
    if (!cell || !tag.isOwnedByUser()) {
        Logger::warning({"Cannot rename missing/system tags", tag.id()});
        return;
    }
    auto* name = new NameViewController;
    name->textField()->setText(toQString(tag.id()));
    QWidget* view = name->view();
    name->setParent(view);
    PopoverController& popover = open(view);
    PopoverController* shown = &popover;
    name->onConfirm = [this, shown, tag, name](const QString& text) {
        const std::string newName = TagRename::newName(tag, toUtf8(text));
        auto coordinator = delegate.lock();
        std::string refusal;
        if (coordinator && coordinator->rename(tag, newName, refusal)) {
            Logger::info({"Renamed", tag.id(), newName});
            if (popover_.get() == shown)
                shown->close();
        } else {
            // The shake says no; the line under the field says why.
            name->showRefusal(toQString(refusal));
            shake(shown);
        }
    };
    const QRect rect = tagCellRect ? tagCellRect(row) : QRect();
    if (rect.isValid())
        popover.show(*cell, rect, PopoverEdge::bottom);
    else
        popover.show(*cell);
    name->focus();
}

DropResultPromise TagNamingPopovers::performDrop(DroppedItems items)
{
    auto drop = std::make_shared<NewTagDrop>(delegate, retainer, std::move(items));
    DropResultPromise promise = drop->promise();
    showTagNamePopover(std::nullopt, [drop](const std::optional<std::string>& name) { return drop->nameChosen(name); });
    return promise;
}

} // namespace glyphora
