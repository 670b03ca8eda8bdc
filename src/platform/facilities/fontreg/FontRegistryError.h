#pragma once
// The failures of the font registry (FontRegistry::RegistryError), raised
// as Error<FontRegistryError> by the registry and by the parts it is made
// of: its link folders, its configuration file and fontconfig.

namespace glyphora {

enum class FontRegistryError {
    fontconfigUnavailable, // fontconfig could not start
    listingFailed,         // fontconfig gave no answer to a listing
    configUnreadable,      // our configuration file exists but cannot be read or parsed
    configNotWritten,      // our configuration file could not be written
    refreshFailed,         // fontconfig could not load the changed configuration
    unsupportedScope,      // a change asked of a scope other than persistent or session
    sessionUnavailable,    // no $XDG_RUNTIME_DIR, so no session scope
    fileNotFound,          // no such file, or not a regular file
    notAFont,              // fontconfig finds no face in the file
    unsupportedPath,       // the path cannot be written into the configuration (not UTF-8, control characters)
    protectedFont,         // a system font the user cannot change
    inFontFolder,          // the file lies in a font folder of its own: disable it instead
    alreadyRegistered,     // registered in the other scope
    notRegistered,         // no link of ours in that scope leads to the file
    linkFailed,            // a link or our folder could not be made or removed
};

} // namespace glyphora
