#include "settings/qt/LibrarySettingsController.h"

#include "settings/qt/SettingsDivider.h"
#include "settings/qt/SettingsToggle.h"
#include "foundation/Localization.h"
#include "ui/base/qt/UiText.h"

#include <QVBoxLayout>

namespace glyphora {

using Settings::preferenceBinding;

LibrarySettingsController::LibrarySettingsController(Preferences& prefs, LibrarySources sources, QWidget* parent)
    : QWidget(parent), model_(prefs, settings_, std::move(sources))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(20, 20, 20, 20);
    const auto& s = settings_;
    auto* model = &model_;

    layout->addWidget(new Settings::Toggle(
        uiText("settings.library.onImport", "On Import:", ""),
        uiText("settings.library.duplicates", "Skip Duplicates", ""),
        uiText("settings.library.duplicates.info",
               "Skip importing fonts when another font with the same PostScript name is already imported.", ""),
        Settings::invertedPreferenceBinding(prefs, Preferences::importDuplicates(), s), s));
    layout->addWidget(new Settings::Toggle(
        std::nullopt, uiText("settings.library.hidden", "Import Hidden Fonts", ""),
        uiText("settings.library.hidden.info", "Import fonts that have a leading dot \".\" in their name.", ""),
        preferenceBinding(prefs, Preferences::importHidden(), s), s));
    layout->addWidget(new Settings::Toggle(
        std::nullopt, uiText("settings.library.classify", "Classify Fonts", ""),
        uiText("settings.library.classify.info", "New fonts will be classified with #style tags in the sidebar.", ""),
        preferenceBinding(prefs, Preferences::importClassificationTags(), s), s));
    layout->addWidget(new Settings::Toggle(
        std::nullopt, uiText("settings.library.missing", "Remove Missing Fonts", ""),
        uiText("settings.library.missing.info",
               "Automatically remove fonts that are inaccessible. When this is off, missing fonts stay in the library.",
               ""),
        preferenceBinding(prefs, Preferences::removeMissing(), s), s));
    languageRow_ = new Settings::Toggle(
        uiText("settings.library.language", "Language:", ""),
        uiText("settings.library.localization.styles", "Use standard English style names", ""),
        QString::fromStdString(formatLocalized(
            glyphora::tr("settings.library.localization.info",
               "Font style names will be displayed in English in your library, such as \"%@\" and \"%@\"."),
            {"Regular", "Bold"})),
        {[model] { return model->useEnglishStyleNames(); },
         [model](const bool& english) { model->setUseEnglishStyleNames(english); }},
        s);
    languageRow_->setVisible(LibrarySettingsModel::prefersNonEnglishLanguage());
    layout->addWidget(languageRow_);

    layout->addWidget(new Settings::Divider(true));

    layout->addWidget(new Settings::Toggle(
        uiText("settings.library.sources", "Sources:", ""),
        uiText("import.fontbook", "System Fonts", "Menu title for importing the fonts the system offers"),
        uiText("import.fontbook.info",
               "Import the fonts installed on this computer. Includes system fonts and user installed/activated fonts.",
               "Info tooltip about the system fonts source"),
        {[model] { return model->includeFontBook(); }, [model](const bool&) { model->toggleFontBook(); }}, s));
    layout->addWidget(new Settings::Toggle(
        std::nullopt, QStringLiteral("Google Fonts"),
        QString::fromStdString(formatLocalized(
            glyphora::tr("import.google.info",
               "Download and automatically update the Google Fonts Library. Requires %@GB of free disk space.",
               "Info tooltip about Google Fonts source, gets numeric param to indicate number of GB required. "
               "'Google Fonts' is a proper noun and should not be translated"),
            {"2"})),
        {[model] { return model->includeGoogleFonts(); }, [model](const bool&) { model->toggleGoogleFonts(); }}, s,
        [model] { return model->canToggleGoogleFonts(); }));
    layout->addStretch(1);
}

void LibrarySettingsController::refresh()
{
    languageRow_->setVisible(LibrarySettingsModel::prefersNonEnglishLanguage());
    settings_.announceChange();
}

} // namespace glyphora
