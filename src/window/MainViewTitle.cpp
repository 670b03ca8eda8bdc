#include "window/MainViewTitle.h"

#include "foundation/Localization.h"

namespace glyphora {

std::string MainViewTitle::text() const
{
    switch (importDrag) {
    case ImportDraggingType::files:
        return tr("drag.files", "Drop to import fonts", "Message shown when dragging fonts from the file manager");
    case ImportDraggingType::folder:
        return tr("drag.directory", "Drop to import folder",
                  "Message shown when dragging a directory from the file manager");
    case ImportDraggingType::folders:
        return tr("drag.directories", "Drop to import folders",
                  "Message shown when dragging multiple directories from the file manager");
    case ImportDraggingType::backup:
        return tr("drag.backup", "Drop to restore backup", "Message shown when dragging a backup file from the file manager");
    case ImportDraggingType::none:
        break;
    }
    if (sinkDrag == TagDraggingAction::none)
        return routerTitle;
    if (!sinkTarget)
        return tr("drag.message.attach", "Drop here to attach tags", "Window title message when dragging fonts");
    const bool isQuickCollection = *sinkTarget == Tag::quickCollection();
    if (sinkDrag == TagDraggingAction::collected) {
        if (isQuickCollection)
            return tr("drag.message.uncollect", "Drop here to clear collected fonts",
                      "Window title message when dragging fonts (remove from Quick Collection)");
        return formatLocalized(tr("drag.message.remove", "Drop here to remove from %@",
                                  "Window title message when dragging fonts (remove)"),
                               {sinkTarget->displayName()});
    }
    if (isQuickCollection)
        return tr("drag.message.collect", "Drop here to collect fonts",
                  "Window title message when dragging fonts (add to Quick Collection)");
    return formatLocalized(
        tr("drag.message.add", "Drop here to add to %@", "Window title message when dragging fonts (add)"),
        {sinkTarget->displayName()});
}

TitleDisplay TitleDisplay::of(const std::string& title)
{
    if (!title.empty() && title.front() == '#')
        return {true, title.substr(1)};
    return {false, title};
}

} // namespace glyphora
