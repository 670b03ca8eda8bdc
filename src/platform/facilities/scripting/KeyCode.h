#pragma once
// Which key, with which modifier keys, types a given character on the
// keyboard layout in use, found by translating every key of the layout with
// libxkbcommon. The layout is the session's: the X server's keymap where an
// X server answers ($DISPLAY: an X11 session, or a Wayland one through
// XWayland, whose keymap the compositor keeps to the layout it gives its own
// clients); without one, the layout the environment names
// (XKB_DEFAULT_RULES, _MODEL, _LAYOUT, _VARIANT, _OPTIONS), else "us".
//
// Key codes are Linux input key codes (evdev), 0–127. The modifier keys
// tried are Shift, Control and Option, which is the third shift level
// (AltGr) here; the Function key has no counterpart in a layout, and
// Command is never part of a combination. Num Lock counts as on, so the
// keypad types its digits. The table is built once per
// process, on first use, under a one-time initialisation, and never again:
// a later change of layout does not change it.
//
// The table answers questions about our own keyboard (menu key equivalents
// and their aliases); it is never used to send keystrokes to other programs.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

struct ModifierFlags {
    enum Flag : std::uint32_t {
        shift = 1u << 17,
        control = 1u << 18,
        option = 1u << 19,
        command = 1u << 20,
        numericPad = 1u << 21,
        help = 1u << 22,
        function = 1u << 23,
        capsLock = 1u << 16,
    };
    std::uint32_t raw = 0;

    bool contains(Flag flag) const { return (raw & flag) != 0; }
    // "⌘" Command, "⌥" Option, "⇧" Shift, "⌃" Control, "f" Function, in
    // that order; other flags add nothing; "" for none.
    std::string description() const;
    friend bool operator==(const ModifierFlags&, const ModifierFlags&) = default;
};

// Which layout to translate with; empty fields take the environment's
// XKB_DEFAULT_* value, else the library's default (evdev, pc105, us).
struct KeymapNames {
    std::string rules;
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;
};

struct KeyCode {
    std::string character; // one extended grapheme cluster, UTF-8
    std::uint16_t code = 0;
    ModifierFlags modifierFlags;
    friend bool operator==(const KeyCode&, const KeyCode&) = default;

    // Every character to the keys that type it, in the order found (by key
    // code, then by modifier combination); for each character and key only
    // the first combination that types it.
    struct Table {
        std::map<std::string, std::vector<KeyCode>, std::less<>> entries;
        // What each key types with no modifier key, where that is one character.
        std::map<std::uint16_t, std::string> unmodified;
        bool empty() const { return entries.empty(); }
    };

    // The process's table, sessionTable(); built on first use.
    static const Table& table();
    // A table for the named layout; empty when the layout does not compile.
    static Table buildTable(const KeymapNames& names);
    // A table for the core keyboard of the X server at the display (none:
    // $DISPLAY); empty when no server answers or it lacks the XKB extension.
    static Table x11Table(const char* display = nullptr);
    // x11Table(display), else buildTable() with the environment's names.
    static Table sessionTable(const char* display = nullptr);

    // The entry with the highest key code that types the character; none
    // when no key does.
    static std::optional<KeyCode> find(std::string_view character, const Table& table = KeyCode::table());
    // For each key that types the character, what it types with no modifier
    // key; without the character itself and without control characters;
    // duplicates kept.
    static std::vector<std::string> baseCharacters(std::string_view character, const Table& table = KeyCode::table());
};

// The value of the string's first Unicode scalar; none for an empty string
// or one that does not begin with valid UTF-8.
std::optional<std::uint32_t> firstScalarValue(std::string_view text);

} // namespace glyphora
