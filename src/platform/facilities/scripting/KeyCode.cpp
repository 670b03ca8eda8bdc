#include "platform/facilities/scripting/KeyCode.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <memory>
#include <set>

namespace glyphora {

namespace {

// evdev key codes are xkb key codes less 8. Num Lock counts as on (see below).
constexpr xkb_keycode_t evdevOffset = 8;
constexpr std::uint16_t keyCount = 128;

struct Combination {
    bool shift, control, option;
};

// Shift, Control, (Function,) Option with the last varying fastest; the
// Function choices have no counterpart and fall away.
constexpr std::array<Combination, 8> combinations{{
    {false, false, false},
    {false, false, true},
    {false, true, false},
    {false, true, true},
    {true, false, false},
    {true, false, true},
    {true, true, false},
    {true, true, true},
}};

bool isOneGraphemeCluster(const std::string& text)
{
    if (text.empty())
        return false;
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    if (unicode.isBogus() || unicode.isEmpty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return false;
    it->setText(unicode);
    it->first();
    return it->next() == unicode.length();
}

bool hasControlScalar(std::string_view text)
{
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (i < length) {
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, length, c);
        if (c < 0)
            return true; // not valid UTF-8: never a character to offer
        const auto type = static_cast<UCharCategory>(u_charType(c));
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR)
            return true;
    }
    return false;
}

struct ContextDeleter {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct KeymapDeleter {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};
struct StateDeleter {
    void operator()(xkb_state* s) const { xkb_state_unref(s); }
};

const char* orNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

std::string typed(xkb_state* state, xkb_keycode_t key)
{
    const int size = xkb_state_key_get_utf8(state, key, nullptr, 0);
    if (size <= 0)
        return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    xkb_state_key_get_utf8(state, key, text.data(), text.size());
    text.resize(static_cast<std::size_t>(size));
    return text;
}

} // namespace

std::string ModifierFlags::description() const
{
    std::string text;
    if (contains(command))
        text += "⌘";
    if (contains(option))
        text += "⌥";
    if (contains(shift))
        text += "⇧";
    if (contains(control))
        text += "⌃";
    if (contains(function))
        text += "f";
    return text;
}

namespace {

struct ConnectionDeleter {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// Every key of the keymap, translated (see KeyCode::Table).
KeyCode::Table tableOf(xkb_keymap* keymap);

} // namespace

KeyCode::Table KeyCode::buildTable(const KeymapNames& names)
{
    std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context)
        return {};
    // Empty names fall back to XKB_DEFAULT_* and then to the library's own
    // defaults (evdev, pc105, us).
    const xkb_rule_names rules{orNull(names.rules), orNull(names.model), orNull(names.layout), orNull(names.variant),
                               orNull(names.options)};
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(
        xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS));
    return keymap ? tableOf(keymap.get()) : Table{};
}

KeyCode::Table KeyCode::x11Table(const char* display)
{
    int screen = 0;
    std::unique_ptr<xcb_connection_t, ConnectionDeleter> connection(xcb_connect(display, &screen));
    if (!connection || xcb_connection_has_error(connection.get()))
        return {};
    if (!xkb_x11_setup_xkb_extension(connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return {};
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection.get());
    if (device < 0)
        return {};
    std::unique_ptr<xkb_context, ContextDeleter> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context)
        return {};
    std::unique_ptr<xkb_keymap, KeymapDeleter> keymap(
        xkb_x11_keymap_new_from_device(context.get(), connection.get(), device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    return keymap ? tableOf(keymap.get()) : Table{};
}

KeyCode::Table KeyCode::sessionTable(const char* display)
{
    Table table = x11Table(display);
    return table.empty() ? buildTable({}) : table;
}

namespace {

KeyCode::Table tableOf(xkb_keymap* keymap)
{
    KeyCode::Table table;
    std::unique_ptr<xkb_state, StateDeleter> state(xkb_state_new(keymap));
    if (!state)
        return table;

    const xkb_mod_index_t shiftIndex = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    const xkb_mod_index_t controlIndex = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
    // The third level's shift (AltGr) is Mod5 in the shipped layouts.
    const xkb_mod_index_t levelThreeIndex = xkb_keymap_mod_get_index(keymap, "Mod5");
    // The keypad types digits, as on a keyboard whose Num Lock is on.
    const xkb_mod_index_t numLockIndex = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_NUM);
    const auto bit = [](xkb_mod_index_t index) -> xkb_mod_mask_t {
        return index == XKB_MOD_INVALID ? 0 : (xkb_mod_mask_t{1} << index);
    };

    std::set<std::pair<std::string, std::uint16_t>> seen;
    for (std::uint16_t code = 0; code < keyCount; ++code) {
        const xkb_keycode_t key = code + evdevOffset;
        for (const Combination& combination : combinations) {
            const xkb_mod_mask_t mask = (combination.shift ? bit(shiftIndex) : 0) |
                                        (combination.control ? bit(controlIndex) : 0) |
                                        (combination.option ? bit(levelThreeIndex) : 0);
            if ((combination.option && levelThreeIndex == XKB_MOD_INVALID) ||
                (combination.shift && shiftIndex == XKB_MOD_INVALID) ||
                (combination.control && controlIndex == XKB_MOD_INVALID))
                continue;
            xkb_state_update_mask(state.get(), mask, 0, bit(numLockIndex), 0, 0, 0);
            const std::string character = typed(state.get(), key);
            if (!isOneGraphemeCluster(character))
                continue;
            if (mask == 0)
                table.unmodified.emplace(code, character);
            if (!seen.emplace(character, code).second)
                continue;
            ModifierFlags flags;
            if (combination.shift)
                flags.raw |= ModifierFlags::shift;
            if (combination.control)
                flags.raw |= ModifierFlags::control;
            if (combination.option)
                flags.raw |= ModifierFlags::option;
            table.entries[character].push_back({character, code, flags});
        }
    }
    return table;
}

} // namespace

const KeyCode::Table& KeyCode::table()
{
    // A function-local static is initialised exactly once, also when the
    // first lookups race.
    static const Table shared = sessionTable();
    return shared;
}

std::optional<KeyCode> KeyCode::find(std::string_view character, const Table& table)
{
    const auto found = table.entries.find(character);
    if (found == table.entries.end() || found->second.empty())
        return std::nullopt;
    // Entries are in key-code order: the last has the highest code.
    return found->second.back();
}

std::vector<std::string> KeyCode::baseCharacters(std::string_view character, const Table& table)
{
    std::vector<std::string> bases;
    const auto found = table.entries.find(character);
    if (found == table.entries.end())
        return bases;
    for (const KeyCode& entry : found->second) {
        const auto base = table.unmodified.find(entry.code);
        if (base == table.unmodified.end())
            continue;
        if (base->second == character || hasControlScalar(base->second))
            continue;
        bases.push_back(base->second);
    }
    return bases;
}

std::optional<std::uint32_t> firstScalarValue(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, static_cast<std::int32_t>(text.size()), c);
    if (c < 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(c);
}

} // namespace glyphora
