#include "app/qt/TellingReveal.h"

#include "foundation/Support.h"
#include "ui/base/FolderNotShown.h"

namespace glyphora {

TellingReveal::TellingReveal(std::shared_ptr<Alerting> alerter)
    : alerter_(std::move(alerter)), reveal_([this] {
          FileManagerReveal::Options options;
          options.unavailable = [alerter = alerter_](const std::filesystem::path& folder) { tell(*alerter, folder); };
          return options;
      }())
{
}

bool TellingReveal::showItems(const std::vector<std::filesystem::path>& items)
{
    if (reveal_.showItems(items))
        return true;
    // The item itself is named: a folder asked for by name is found by that
    // name, a file by its path.
    if (!items.empty())
        tell(*alerter_, items.front());
    return false;
}

void TellingReveal::tell(Alerting& alerter, const std::filesystem::path& folder)
{
    Support::logger().warning({"Could not show folder", folder.string()});
    alerter.show(folderNotShownAlert(folder), std::nullopt, [](AlertResponse) {});
}

} // namespace glyphora
