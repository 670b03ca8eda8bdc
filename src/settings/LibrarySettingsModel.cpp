#include "settings/LibrarySettingsModel.h"

#include <cctype>
#include <cstdlib>

namespace glyphora {

LibrarySettingsModel::LibrarySettingsModel(Preferences& prefs, const Settings::Model& settings,
                                           LibrarySources sources)
    : prefs_(prefs), settings_(settings), sources_(std::move(sources))
{
}

bool LibrarySettingsModel::useEnglishStyleNames() const
{
    return !prefs_.boolValue(Preferences::localizeFontStyleNames());
}

void LibrarySettingsModel::setUseEnglishStyleNames(bool english)
{
    prefs_.set(!english, Preferences::localizeFontStyleNames());
    settings_.announceChange();
}

bool LibrarySettingsModel::includeFontBook() const
{
    return prefs_.boolValue(Preferences::importSystemFonts());
}

void LibrarySettingsModel::toggleFontBook()
{
    if (sources_.toggleFontBook)
        sources_.toggleFontBook(announceWhenDone());
    settings_.announceChange();
}

bool LibrarySettingsModel::includeGoogleFonts() const
{
    return sources_.hasRemoteLocation && sources_.hasRemoteLocation();
}

bool LibrarySettingsModel::canToggleGoogleFonts() const
{
    return includeGoogleFonts() ? bool(sources_.removeRemoteLocation) : bool(sources_.addRemoteLocation);
}

void LibrarySettingsModel::toggleGoogleFonts()
{
    if (includeGoogleFonts()) {
        if (sources_.removeRemoteLocation)
            sources_.removeRemoteLocation(announceWhenDone());
    } else if (sources_.addRemoteLocation) {
        sources_.addRemoteLocation(announceWhenDone());
    }
    settings_.announceChange();
}

LibrarySources::Done LibrarySettingsModel::announceWhenDone()
{
    std::weak_ptr<bool> alive = alive_;
    const Settings::Model* settings = &settings_;
    return [alive, settings] {
        if (alive.lock())
            settings->announceChange();
    };
}

std::optional<std::string> LibrarySettingsModel::languageCode(const std::string& locale)
{
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-')
            break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (code.empty() || code == "c" || code == "posix")
        return std::nullopt;
    return code;
}

bool LibrarySettingsModel::prefersNonEnglishLanguage(const Environment& environment)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> value = environment(name);
        if (!value || value->empty())
            continue;
        if (std::string(name) == "LANGUAGE")
            value = value->substr(0, value->find(':'));
        if (value->empty())
            continue;
        const auto code = languageCode(*value);
        return !code || *code != "en";
    }
    return true;
}

bool LibrarySettingsModel::prefersNonEnglishLanguage()
{
    return prefersNonEnglishLanguage([](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
}

} // namespace glyphora
