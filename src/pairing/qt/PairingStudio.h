#pragma once
// Opens, tracks and closes the pairing windows. Fonts from the library go
// into the front pairing window (by our own window activation order) or
// open a new one; a text layout of the detail pane opens a new window over a
// copy of it. Windows are numbered 1, 2, ... in opening order; a new one
// takes the highest open number plus one. A window opened from another one
// starts on it and glides 22 points right and down. Every theme change
// recolours every window. The studio is the only owner of its windows, their
// models and controllers; closing a window frees them. Main thread only.

#include "foundation/Preferences.h"
#include "pairing/FontCandidates.h"
#include "pairing/PairingModel.h"
#include "pairing/PairingFontSource.h"
#include "pairing/qt/PairingWindow.h"
#include "preview/TextLayoutModel.h"
#include "preview/TextLayoutProvider.h"
#include "ui/theme/DisplayTheme.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace glyphora {

class Alerting;
class FontDelegate;
class MainStorage;
class ThemeManager;

class PairingStudio : public QObject {
    Q_OBJECT
public:
    struct Studio;

    struct Services {
        std::shared_ptr<MainStorage> storage;
        std::shared_ptr<FontDelegate> fontDelegate;
        // The display theme of the moment (the theme manager's).
        std::function<DisplayTheme()> currentTheme;
        // Where the layouts are kept; empty: the user's layouts folder.
        TextLayoutProvider::Options layoutOptions;
        // The fonts' source; none: the library through `storage`.
        std::shared_ptr<PairingFontSource> source;
        // Night Mode and the preview colours of the windows' menus; none: those do nothing.
        std::shared_ptr<ThemeManager> themes;
        // Run on every new window before it shows: the application gives it its menus.
        std::function<void(PairingWindow&)> prepareWindow;
    };

    PairingStudio(Services services, Preferences& prefs);
    ~PairingStudio() override;

    // Puts the fonts into the front window, or opens a new one led by the primary font.
    void show(const std::vector<std::string>& fontIDs, const std::string& primaryID, const DisplayConfig& config);
    // Opens a new window over a copy of the text layout with the fonts as candidates.
    void open(const std::shared_ptr<TextLayoutModel>& layout, const std::vector<std::string>& fontIDs);
    // Puts the fonts into the front window, or opens a new one over a copy of the layout.
    void showCandidates(const std::shared_ptr<TextLayoutModel>& layout, const std::vector<std::string>& fontIDs,
                        const std::string& primaryID);
    void updateAppearance(const DisplayTheme& theme);

    // The open windows, in opening order.
    std::vector<PairingWindow*> windows() const;
    PairingWindow* frontWindow() const;
    // The window that has the focus; none when no pairing window has it.
    PairingWindow* keyWindow() const;

    // Every text layout model of the program is built here.
    static std::shared_ptr<TextLayoutModel> makeTextModel(const TextLayout& layout, const TextLayoutModel::Font& font,
                                                          const DisplayConfig& config, TextLayoutSaver& saver,
                                                          bool shouldAutoSave);

private:
    Studio& makeStudio(std::shared_ptr<FontCandidates> candidates, std::shared_ptr<TextLayoutModel> textModel,
                       std::unique_ptr<TextLayoutProvider> provider);
    void present(Studio& studio, PairingWindow* source, bool duplicating);
    void duplicate(std::shared_ptr<FontCandidates> candidates, std::shared_ptr<TextLayoutModel> textModel,
                   PairingWindow* source);
    void close(Studio* studio);
    void activated(Studio* studio);
    std::unique_ptr<TextLayoutProvider> makeProvider() const;
    std::vector<CandidateFont> candidateFonts(const std::vector<PairingFont>& fonts) const;

    Services services_;
    Preferences& prefs_;
    std::vector<std::unique_ptr<Studio>> studios_;
    // The studios by their windows' activation, most recent first.
    std::list<Studio*> activation_;
};

} // namespace glyphora
