#pragma once
// Another program on the tests' X server that takes drops as real programs
// do: a GTK 3 window (receivers/gtk_drop_receiver.py, through python3-gi)
// or a Qt text edit whose text starts selected (receivers/QtDropReceiver.cpp).
// Each notes, as it happens, the URI list a drop delivered, every key that
// reached it and, for the text edit, the font families of its text after a
// change; the test reads those notes.

#include "X11Session.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::x11test {

class DropReceiver {
public:
    enum class Kind { gtk, qt };
    static const char* name(Kind kind) { return kind == Kind::gtk ? "the GTK window" : "the Qt text edit"; }

    // Starts the receiver with its window at that place, and waits until
    // the window manager manages it. started() is false when it did not
    // start, with the reason in failure().
    DropReceiver(X11Session& session, Kind kind, int x, int y, int width = 300, int height = 220);

    bool started() const { return helper_.has_value(); }
    const std::string& failure() const { return failure_; }
    Kind kind() const { return kind_; }
    std::int32_t pid() const { return helper_ ? static_cast<std::int32_t>(helper_->pid) : 0; }
    xcb_window_t window() const { return helper_ ? helper_->window : 0; }
    // The middle of the window as the screen shows it.
    std::optional<std::pair<int, int>> middle() const;
    // The executable's file name, by which programs are known.
    std::string executableName() const;

    struct Drop {
        std::string uriList;
        std::size_t bytes = 0;
    };
    struct Key {
        std::string name;
        bool control = false;
    };
    struct Text {
        std::string plain;
        std::vector<std::string> families;
    };
    struct Notes {
        std::vector<Drop> drops;
        std::vector<Key> keys;
        std::vector<Text> texts;
    };
    Notes notes() const;

    // The local files the URI list names, in its order.
    static std::vector<std::filesystem::path> files(const std::string& uriList);

private:
    X11Session& session_;
    Kind kind_;
    std::filesystem::path report_;
    std::optional<X11Session::Helper> helper_;
    std::string failure_;
};

// Whether the file starts as a font file does (TrueType, OpenType, a collection, WOFF).
bool isFontFile(const std::filesystem::path& file);

} // namespace glyphora::x11test
