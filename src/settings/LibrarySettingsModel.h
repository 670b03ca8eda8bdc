#pragma once
// The values of the Library pane that are not plain preferences: English
// style names (the inverse of localizeFontStyleNames), and the sources Font
// Book and Google Fonts, whose checkboxes store nothing: a click runs the
// same add or remove action as the import menu, so it always flips the real
// state, whatever the checkbox showed. Main thread only.

#include "foundation/Preferences.h"
#include "settings/SettingsModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

// The actions of the library's sources, supplied by the application. Each
// calls `done` on the main thread once it has finished (or was cancelled), so
// that the pane reads the sources again.
struct LibrarySources {
    using Done = std::function<void()>;
    // Turns the system's fonts on or off as a source (after confirming a removal).
    std::function<void(Done done)> toggleFontBook;
    // Whether the library holds the remote location of Google Fonts.
    std::function<bool()> hasRemoteLocation;
    // Asks for the sync options and adds the remote location.
    std::function<void(Done done)> addRemoteLocation;
    // Removes the remote location, after the user confirmed it.
    std::function<void(Done done)> removeRemoteLocation;
};

class LibrarySettingsModel {
public:
    using Environment = std::function<std::optional<std::string>(const char* name)>;

    // `prefs` and `settings` outlive the model.
    LibrarySettingsModel(Preferences& prefs, const Settings::Model& settings, LibrarySources sources);

    bool useEnglishStyleNames() const;
    void setUseEnglishStyleNames(bool english);

    bool includeFontBook() const;
    void toggleFontBook();

    bool includeGoogleFonts() const;
    // Whether a click on the Google Fonts row can do anything now.
    bool canToggleGoogleFonts() const;
    void toggleGoogleFonts();

    // Whether the user's first language is not English: the first of
    // LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that is set
    // decides; true when none is, or when it names no language ("C").
    static bool prefersNonEnglishLanguage(const Environment& environment);
    static bool prefersNonEnglishLanguage();
    // The language code of a locale name: "de_DE.UTF-8" gives "de"; none for
    // "C", "POSIX" and the empty name.
    static std::optional<std::string> languageCode(const std::string& locale);

private:
    // Announces a change when an action finishes, unless the model has gone.
    LibrarySources::Done announceWhenDone();

    Preferences& prefs_;
    const Settings::Model& settings_;
    LibrarySources sources_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace glyphora
