#pragma once
// Launch at login on the desktop: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<name>.desktop, that starts the program with
// "--background". The entry names the program by its absolute path, so a
// login session does not depend on PATH; it is written atomically (temporary
// file + rename) and only ever inside the autostart folder. An entry the user
// switched off (Hidden=true) reads as not registered. Any thread.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace glyphora::desktop {

class LoginItem {
public:
    enum class Status { notRegistered, enabled };

    // A failed register or unregister; the message says what the file system answered.
    class Failure : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr const char* defaultFileName = "com.tallowmere.glyphora.desktop";

    // The program's own entry, for the running executable.
    LoginItem();
    // An entry in `autostartFolder` that starts `executable` (made absolute).
    LoginItem(std::filesystem::path autostartFolder, std::filesystem::path executable,
              std::string fileName = defaultFileName);

    // $XDG_CONFIG_HOME/autostart
    static std::filesystem::path defaultFolder();

    std::filesystem::path entryFile() const { return folder_ / fileName_; }
    Status status() const;
    // Writes the entry; throws Failure.
    void registerItem();
    // Removes the entry (nothing to do when there is none); throws Failure.
    void unregisterItem();

    // The Exec line of the entry for a program at `executable`: the path
    // quoted and escaped as the desktop entry format asks, then "--background".
    static std::string execLine(const std::filesystem::path& executable);

private:
    std::filesystem::path folder_;
    std::filesystem::path executable_;
    std::string fileName_;
};

} // namespace glyphora::desktop
