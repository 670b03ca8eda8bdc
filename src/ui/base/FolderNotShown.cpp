#include "ui/base/FolderNotShown.h"

#include "foundation/Localization.h"

namespace glyphora {

Alert folderNotShownAlert(const std::filesystem::path& folder)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = tr("reveal.unavailable.title", "The folder could not be shown",
                           "Alert title when no file manager could open a folder");
    alert.informativeText =
        tr("reveal.unavailable.message",
           "No file manager answered, and the desktop could not open the folder either. It is here:",
           "Alert text when no file manager could open a folder; the folder's path follows");
    alert.listAccessory = std::vector<std::string>{folder.empty() ? std::string("-") : folder.string()};
    return alert;
}

} // namespace glyphora
