#include "ui/alerts/AlertTexts.h"

#include "foundation/Localization.h"
#include "ui/base/HelpLinks.h"

#include <algorithm>

namespace glyphora::alerttexts {

namespace {

// Texts that name the desktop speak of this computer and its settings.
const std::vector<UiString> table = {
    // Shared buttons.
    {"confirm.ok", "Continue", "Generic confirmation button"},
    {"confirm.cancel", "Cancel", "Generic cancelation button"},
    {"confirm.allow", "Allow", "Generic allow button to give permission"},
    {"confirm", "Are you sure?", "Generic confirm message"},
    {"import.button", "Import", "Button that imports"},
    {"context.activate", "Activate", "Button that activates fonts"},
    // Activation.
    {"activation.conflict.title", "Replace duplicate fonts?", "Question about active duplicates"},
    {"activation.conflict.continue", "Replace", "Button that replaces the active duplicates"},
    {"activation.conflict.cancel", "Skip", "Button that skips the duplicates"},
    {"activation.failed.title", "Some fonts were not activated", "Title after a partly failed activation"},
    {"activation.conflict.protected.title", "Cannot replace system fonts", "Title when system fonts block duplicates"},
    {"activation.ps1.confirm.title", "PostScript Type 1 fonts may not be available in all apps",
     "Title after activating Type 1 fonts"},
    {"activation.confirm.title", "Are you sure you want to activate %d fonts?", "Question before activating many fonts"},
    {"activation.restore.title", "Restore activated fonts", "Title of the alert about fonts deactivated elsewhere"},
    {"activation.restore.ignore", "Keep Deactivated", "Button that leaves fonts deactivated"},
    {"deactivation.protected.title", "Cannot deactivate system fonts", "Title when system fonts were chosen"},
    {"deactivation.failed.title", "Some fonts were not deactivated", "Title after a partly failed deactivation"},
    // Removing and exporting.
    {"remove.fail.title", "Could not remove fonts", "Removing fonts failed"},
    {"trash.protected.title", "The following file is a protected system font and cannot be moved to Trash",
     "Title when one protected file was chosen"},
    {"trash.protected.title.multi", "The following %d files are protected system fonts and cannot be moved to Trash",
     "Title when several protected files were chosen"},
    {"export.fail.title", "Could not export fonts", "Exporting fonts failed"},
    // Importing.
    {"import.files.toomany.title", "Approaching the file import limit", "Title before importing very many files"},
    {"import.files.confirm", "Import anyway", "Button that imports although there are very many files"},
    {"import.files.title", "Are you sure you want to manually import these fonts?",
     "Question before importing single files"},
    {"import.dirs.title", "Are you sure you want to import multiple folders?", "Question before importing folders"},
    {"storage.error.title", "Could not synchronize imported locations", "The library could not be started"},
    {"import.error.title", "Could not import location", "Importing a location failed"},
    {"import.error.nameExist", "%@ already exists", "A list line: a location of that name exists"},
    {"import.files.error.title", "Some files were not imported", "Title after a partly failed import of files"},
    {"sync.error.partly.title", "Some fonts could not be downloaded", "Title after a partly failed sync"},
    {"sync.error.title", "Could not download fonts", "Title after a failed sync"},
    {"relocate.error.title", "Cannot relocate to an already imported location", "Relocating failed"},
    {"sync.error.busy.title", "Refresh in progress", "Title when a refresh is asked during a sync"},
    {"import.refresh.error.title", "Could not refresh location", "Refreshing a location failed"},
    {"import.refresh.relink", "Relink Location", "Button that chooses the location's new folder"},
    {"import.missing.error.title", "Could not find location", "A location to show is missing"},
    // Backups and other managers' sets.
    {"backup.restore.confirm.title", "Restore Backup", "Title before restoring a backup"},
    {"backup.restore.button", "Restore", "Button that restores a backup"},
    {"backup.restore.fail.title", "Could not read backup", "Reading a backup failed"},
    {"backup.export.fail.title", "Could not export tags", "Writing a backup failed"},
    {"extract.fail.title", "Could not extract sets", "Reading another manager's sets failed"},
    // Tags and locations.
    {"tag.delete.message", "Are you sure you want to delete %@?", "Question before deleting a tag"},
    {"tag.delete.multiple.message", "Are you sure you want to remove the following tags?",
     "Question before deleting several tags"},
    {"import.fontbook.disable.title", "Are you sure you want to remove imported system fonts from Glyphora?",
     "Question before removing the imported system fonts"},
    {"location.remove.message", "Are you sure you want to remove \"%@\" from Glyphora?",
     "Question before removing a location"},
    {"tag.delete.confirm", "Delete", "Button that deletes tags"},
    {"tag.delete.style.confirm", "Delete & Disable", "Button that deletes a style tag"},
    {"import.remove", "Remove", "Button that removes locations"},
    {"import.keep", "Keep", "Button that keeps tags or locations"},
    {"import.typekit.missing.title", "No Adobe Fonts directory found", "No folder of the Adobe Fonts client"},
    {"import.google.format.title", "Are you sure you want to change the sync options?",
     "Question before changing a remote's options"},
    // Other programs.
    {"switch.accessibility.title", "Glyphora cannot switch fonts in %@.",
     "Title when another program cannot be controlled; %@ is the program's name"},
    {"switch.accessibility.apps", "other programs", "Stands for the program's name"},
    {"switch.accessibility.prefs", "Open Settings", "Button that opens the desktop's privacy settings"},
    {"switch.accessibility.deny", "Deny", "Button that refuses control"},
    // Text layouts and fonts.
    {"detail.text.remove.title", "Are you sure you want to remove this custom layout?",
     "Question before removing a layout"},
    {"detail.text.remove", "Remove Layout", "Button that removes a layout"},
    {"detail.text.remove.fail", "Could not remove layout", "Removing a layout failed"},
    {"detail.text.save.fail", "Could not save layout", "Saving a layout failed"},
    {"load.error.generic.title", "Could not load font", "A font could not be opened"},
    // Support tools.
    {"support.cache.fail.title", "Could not clear the font cache", "Clearing the font cache failed"},
    {"support.cache.success.title", "Font cache cleared", "The font cache was cleared"},
    {"support.database.confirm.title", "Are you sure you want to reset the Glyphora database?",
     "Question before resetting the library"},
    {"support.database.confirm.continue", "Destroy Data", "Button that resets the library"},
    {"support.database.confirm.cancel", "Keep Data", "Button that keeps the library"},
    {"support.preferences.confirm.title", "Are you sure you want to reset your Glyphora preferences?",
     "Question before resetting the preferences"},
    {"support.preferences.confirm.continue", "Destroy Settings", "Button that resets the preferences"},
    {"support.preferences.confirm.cancel", "Keep Settings", "Button that keeps the preferences"},
    {"support.cache.confirm.title", "Are you sure you want to clear the font cache?",
     "Question before clearing the font cache"},
    {"support.cache.confirm.continue", "Clear Cache", "Button that clears the font cache"},
    // Further alerts of the removing, exporting and extracting components.
    {"trash.confirm.title", "Are you sure you want to move the following file to Trash?",
     "Question before moving one file to the Trash"},
    {"trash.confirm.title.multi", "Are you sure you want to move the following %d files to Trash?",
     "Question before moving several files to the Trash"},
    {"trash.fail.title", "Could not move some fonts to Trash", "Moving to the Trash partly failed"},
    {"export.fail.some.title", "Could not export some fonts", "Exporting partly failed"},
    {"extract.confirm.title", "Import extracted sets?", "Question before importing extracted sets"},

    // Informative texts.
    {"activation.conflict.description",
     "Duplicate fonts with the same name cannot be active at the same time. Would you like to deactivate and "
     "replace the following already active fonts?",
     "Explains the duplicate question"},
    {"activation.conflict.protected.description",
     "Duplicate fonts cannot be active at the same time. Some duplicate fonts are protected system fonts and "
     "cannot be replaced by other fonts with the same name.",
     "Explains protected duplicates"},
    {"activation.duplicates.description",
     "Skipped fonts were not activated due to another duplicate font being activated instead.",
     "Explains skipped duplicates"},
    {"activation.ps1.description",
     "Older PostScript Type 1 fonts are activated but may not show up in all programs: many programs no longer "
     "support them.",
     "Explains Type 1 fonts"},
    {"activation.confirm.message",
     "Activated fonts take up some system resources and having too many fonts active at once may slow down your "
     "computer. It is recommended to activate only the fonts you need.",
     "Explains the question before activating many fonts"},
    {"activation.restore.message",
     "Some fonts that were previously activated have been deactivated outside of Glyphora. Do you want to "
     "activate these fonts again?",
     "Explains fonts deactivated elsewhere"},
    {"deactivation.protected.description", "The following system fonts are protected and cannot be deactivated:",
     "Explains protected system fonts"},
    {"import.files.toomany.message",
     "The number of files you can import at once is limited by the system. Therefore Glyphora may not be able to "
     "import all fonts.\n\nIt's recommended to import a font folder instead of many individual files. Glyphora "
     "can scan imported folders for new fonts and you won't exceed the file limit.",
     "Explains the file import limit"},
    {"import.files.message",
     "Glyphora can keep your library up to date if you import font directories instead of individual fonts. These "
     "linked locations are scanned for new fonts automatically on launch, so you don't have to import files "
     "manually.",
     "Explains importing folders instead of files"},
    {"import.dirs.message",
     "Glyphora can automatically import fonts from subfolders. Instead of importing multiple individual folders "
     "you may want to import a single parent folder.",
     "Explains importing a parent folder"},
    {"storage.error.description",
     "Glyphora couldn't initialize your imported locations. Please restart the app to try again or contact "
     "support if this issue persists.",
     "Explains a library that could not start"},
    {"import.error.message",
     "Check if the location is accessible and try again. Please contact support if this issue persists.",
     "Explains a failed import"},
    {"sync.error.partly.message",
     "While synchronizing %d fonts could not be retrieved. Please check your internet connection and try again "
     "later.",
     "Explains a partly failed sync"},
    {"sync.error.message", "The synchronization failed, please check your internet connection and try again.",
     "Explains a failed sync"},
    {"relocate.error.message", "The fonts in the chosen folder are already imported into Glyphora.",
     "Explains a failed relocation"},
    {"sync.error.busy.message", "Glyphora is currently syncing this location in the background.",
     "Explains a refresh during a sync"},
    {"import.refresh.error.message", "Check if the location is accessible and try again.",
     "Explains a failed refresh"},
    {"import.refresh.relink.message",
     "If the location stays inaccessible choose Relink Location and navigate to the current folder.",
     "Explains relinking"},
    {"import.missing.error.message", "The following folder may not be available anymore on your computer: %@",
     "Explains a missing location"},
    {"backup.restore.confirm.description",
     "Glyphora can apply tags and custom families to your currently imported fonts. Please select what you'd like "
     "to restore:",
     "Explains restoring a backup"},
    {"backup.restore.confirm.update",
     "\u26A0\uFE0F This backup was created with a newer version of the app. Some data may not be restored. Update "
     "the app to restore all content.",
     "Warns about a backup of a newer version"},
    {"backup.restore.fail.message",
     "The backup could not be restored. The file may be damaged or not a backup.",
     "Explains a failed restore"},
    {"backup.export.fail.message",
     "The backup file could not be created. Check that you may write to the selected folder, or choose another "
     "folder, and try again.",
     "Explains a failed backup"},
    {"extract.fail.message",
     "Glyphora couldn't import the sets from your %@ data. Make sure the correct config is selected and try again.",
     "Explains failed extraction"},
    {"tag.delete.style.info", "Deleting a #style tag will disable automatic classification of fonts on import.",
     "Explains deleting a style tag"},
    {"tag.delete.multiple.info",
     "Tags and subtags will be removed permanently, but imported fonts will remain in your library.",
     "Explains deleting tags"},
    {"location.remove.info",
     "Imported fonts will be removed from your library, but font files will remain on your computer.",
     "Explains removing a location"},
    {"import.typekit.missing.message",
     "Glyphora can import Adobe Fonts that have been synced to your computer using the Adobe Creative Cloud "
     "client. Make sure the Adobe Creative Cloud client is running and fonts are synced to your computer.",
     "Explains the missing Adobe Fonts folder"},
    {"import.google.format.message",
     "Glyphora will download the necessary fonts again and replace the currently downloaded files.",
     "Explains changing a remote's options"},
    {"switch.accessibility.message",
     "To switch the font, Glyphora presses Copy and Paste in the other program for you. That works only in an X11 "
     "session with the XTEST extension; under Wayland one program cannot press keys in another.",
     "Why keystrokes cannot be sent"},
    {"detail.text.remove.message", "Your adjustments and version history will be removed.",
     "Explains removing a layout"},
    {"support.cache.success.message", "Quit and reopen your programs to see your fonts as they are now.",
     "Explains finishing the cache reset"},
    {"support.database.confirm.message",
     "This will permanently destroy all app data (tags, imported locations, font meta info). Your fonts will "
     "remain untouched and will not be removed.",
     "Explains resetting the library"},
    {"support.preferences.confirm.message",
     "This will permanently destroy your app preferences. Your fonts, tags, imported locations and font meta info "
     "will remain untouched and will not be removed.",
     "Explains resetting the preferences"},
    {"support.cache.confirm.message",
     "Programs will look for fonts afresh. Your fonts, tags, imported locations and font meta info will remain "
     "untouched and will not be removed. Restart your programs after clearing the cache.",
     "Explains clearing the font cache"},
};

} // namespace

const std::vector<UiString>& all() { return table; }

const UiString* find(std::string_view key)
{
    const auto it = std::find_if(table.begin(), table.end(), [key](const UiString& entry) { return entry.key == key; });
    return it == table.end() ? nullptr : &*it;
}

std::string text(std::string_view key)
{
    const UiString* entry = find(key);
    if (!entry)
        return std::string(key);
    return tr(entry->key, entry->english, entry->comment);
}

std::string confirmOk() { return text("confirm.ok"); }
std::string confirmCancel() { return text("confirm.cancel"); }
std::string confirmAllow() { return text("confirm.allow"); }
std::string confirmQuestion() { return text("confirm"); }

std::string importHelpLink() { return helplinks::article("importing"); }
std::string importLimitHelpLink() { return helplinks::article("importing", "limit"); }

} // namespace glyphora::alerttexts
