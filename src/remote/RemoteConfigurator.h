#pragma once
// The options of the remote location of the free font catalogue as the user
// sees and changes them: the "Sync Options" rows of a location's context menu
// with their actions (each asks first, rewrites one option in the location's
// marker and has the location synced again), and the choices of the dialog
// that sets the remote location up (format, additional-language fonts and
// destination folder), turned into the remote the new location's marker will
// hold. The marker is the only store: nothing is kept between calls.
// Main thread.

#include "foundation/Alerting.h"
#include "library/Tag.h"
#include "locations/DirMeta.h"
#include "locations/DirMetaManager.h"
#include "locations/GoogleSourceState.h"
#include "remote/RemoteImporter.h"
#include "foundation/MenuDescriptor.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class RemoteManager;

class RemoteConfigurator {
public:
    using ItemFormat = GoogleSourceState::ItemFormat;

    // The name of the subfolder made in a chosen folder that may not hold the remote location.
    static constexpr const char* subfolderName = "Google Fonts";

    RemoteConfigurator(std::shared_ptr<RemoteManager> manager, std::shared_ptr<Alerting> alerter,
                       std::weak_ptr<RemoteImporter> delegate);

    // --- The location's context menu

    // The Sync Options rows of the location; none for a location that is no
    // remote location of the catalogue (or whose marker cannot be read).
    std::optional<MenuItems> remoteMenu(const Tag& location) const;
    // The chosen row: asks for confirmation, then rewrites the one option and
    // has the location synced again. A rewrite that fails is logged and told.
    void choose(const Tag& location, const MenuItemDescriptor& row);
    // The tool tip of the additional-language row and check box.
    static std::string additionalLanguageDescription();

    // --- The set-up dialog

    // The dialog's informative text, with the disk space it asks for.
    static std::string dialogMessage();
    // Hands the remote for the chosen options and folder to the importer.
    // False when there was no folder or no importer to hand it to; the folder
    // is made when a subfolder had to be chosen, and a folder that cannot be
    // made is told and answers false.
    bool applySyncOptions(ItemFormat format, bool includeForeign, const std::optional<std::filesystem::path>& folder);

    // Whether the folder may hold the remote location as it is: empty but
    // for hidden entries, already a remote location, or the default folder.
    static bool isSuitableDestination(const std::optional<std::filesystem::path>& folder,
                                      const std::optional<std::filesystem::path>& defaultFolder,
                                      const DirMetaManager& meta = {});
    // Where the remote location goes for the chosen folder: the folder itself
    // when suitable, else its first subfolder "Google Fonts", "Google Fonts 2",
    // ... that is suitable (or not there yet), so that no folder of the user
    // is filled with the catalogue's files.
    static std::filesystem::path destination(const std::filesystem::path& chosen,
                                             const std::optional<std::filesystem::path>& defaultFolder,
                                             const DirMetaManager& meta = {});
    // The remote the folder's marker will hold: the marker's Google state and
    // last sync with the two options replaced, or a new state never synced.
    static Remote syncRemote(ItemFormat format, bool includeForeign, const std::filesystem::path& folder,
                             const DirMetaManager& meta = {});

    // The default folder, none when it cannot be had.
    static std::optional<std::filesystem::path> defaultFolder();

private:
    void apply(const Tag& location, const MenuItemDescriptor& row);

    std::shared_ptr<RemoteManager> manager_;
    std::shared_ptr<Alerting> alerter_;
    std::weak_ptr<RemoteImporter> delegate_;
};

} // namespace glyphora
