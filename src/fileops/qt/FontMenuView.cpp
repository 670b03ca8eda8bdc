#include "fileops/qt/FontMenuView.h"

#include "platform/desktop/qt/FileManagerReveal.h"
#include "ui/qt/MenuEntryRenderer.h"
#include "sidebar/qt/TagAttachController.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "ui/qt/QtConversions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace glyphora {

namespace {

// The popover of the latest quick-attach request; one at a time.
std::shared_ptr<TagAttachPopoverController>& currentQuickAttach()
{
    static std::shared_ptr<TagAttachPopoverController> current;
    return current;
}

} // namespace

QMenu* makeFontMenu(const MenuEntries& entries, const std::shared_ptr<FontDelegate>& delegate,
                    FontMenuResponder respond, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    std::weak_ptr<FontDelegate> weak = delegate;
    addMenuEntries(*menu, entries, [weak, respond = std::move(respond)](const MenuEntry& entry) {
        auto held = weak.lock();
        if (held && held->perform(entry.action, entry.payload))
            return;
        if (respond)
            respond(entry);
    });
    return menu;
}

void installDesktopServices(FontDelegate& delegate, std::shared_ptr<ItemRevealing> revealer)
{
    delegate.copyText = [](const std::string& text) { QGuiApplication::clipboard()->setText(toQString(text)); };
    if (!revealer)
        revealer = std::make_shared<FileManagerReveal>();
    // All the files of a reveal row in one request, so that one window shows them.
    delegate.revealPaths = [revealer](const std::vector<std::string>& paths) {
        std::vector<std::filesystem::path> items(paths.begin(), paths.end());
        if (!items.empty())
            revealer->showItems(items);
    };
}

std::shared_ptr<TagAttachPopoverController> quickAttach(const std::shared_ptr<FontDelegate>& delegate,
                                                        const std::vector<ManagedFont>& fonts,
                                                        const FontDelegate::Origin& origin)
{
    auto& current = currentQuickAttach();
    if (current)
        current->close();
    const auto setup = delegate->quickAttachSetup(fonts, origin);
    auto popover = std::make_shared<TagAttachPopoverController>();
    TagAttachController& editor = *popover->controller();
    editor.setName(setup.title);
    TagAttachState& state = editor.state();
    state.availableTags = setup.offered;
    state.originalTags = setup.ticked;
    state.attachedTags = setup.ticked;
    state.isTargetingMultiple = setup.targetsMultiple;
    // Scoring the tags waits for no keystroke.
    state.prepareForTyping();
    std::weak_ptr<FontDelegate> weak = delegate;
    popover->completionHandlers.insert(popover->completionHandlers.begin(), [weak, fonts](const TagSet& changes) {
        if (auto held = weak.lock())
            held->finishQuickAttach(fonts, changes);
    });
    current = popover;
    return popover;
}

void showQuickAttach(const std::shared_ptr<FontDelegate>& delegate, const std::vector<ManagedFont>& fonts,
                     const FontDelegate::Origin& origin, QWidget& view, const QRect& rect)
{
    quickAttach(delegate, fonts, origin)->show(rect, view, PopoverEdge::bottom);
}

} // namespace glyphora
