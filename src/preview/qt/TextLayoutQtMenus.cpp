#include "preview/qt/TextLayoutQtMenus.h"

#include "platform/facilities/desktop/qt/FileManagerReveal.h"
#include "preview/qt/ModelMenu.h"

namespace glyphora {

QMenu* makeTextLayoutQMenu(TextLayoutMenu& menuModel, bool includingPrimary, const TextLayout::ID& selected,
                           QWidget* parent)
{
    auto* menu = new QMenu(parent);
    TextLayoutMenu* model = &menuModel;
    fillModelMenu<TextLayoutMenu::Item>(*menu, menuModel.makeMenu(includingPrimary, selected),
                                        [model](const TextLayoutMenu::Item& item) { model->perform(item); });
    return menu;
}

QMenu* makePreviewChooserQMenu(PreviewChooser& chooser, std::function<void()> ownerAction,
                               const QString& keyEquivalent, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    PreviewChooser* model = &chooser;
    fillModelMenu<PreviewChooser::Item>(
        *menu, chooser.makeMenu(static_cast<bool>(ownerAction), keyEquivalent.toStdString()),
        [model, ownerAction](const PreviewChooser::Item& item) {
            if (item.action == PreviewChooser::Action::ownerAction) {
                if (ownerAction)
                    ownerAction();
                return;
            }
            model->perform(item);
        });
    if (!keyEquivalent.isEmpty() && !menu->actions().isEmpty())
        menu->actions().front()->setShortcut(QKeySequence(Qt::CTRL | QKeySequence(keyEquivalent)[0].key()));
    return menu;
}

void revealInFileManager(const std::filesystem::path& path, ItemRevealing* revealer,
                         std::function<void(const std::filesystem::path&)> unavailable)
{
    std::error_code error;
    const std::filesystem::path item = std::filesystem::absolute(path, error);
    if (error) {
        if (unavailable)
            unavailable(path);
        return;
    }
    bool asked = false;
    if (revealer) {
        asked = revealer->showItems({item});
    } else {
        FileManagerReveal::Options options;
        if (unavailable)
            options.unavailable = unavailable;
        asked = FileManagerReveal(std::move(options)).showItems({item});
    }
    if (!asked && unavailable)
        unavailable(item);
}

} // namespace glyphora
