#pragma once
// The string table of the program's alerts: every title, informative text
// and button title that the asking components show through the alert
// service, by key, with its English text and a note for translators. The
// components look their texts up here, so that one key always has one
// English text.

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

struct UiString {
    std::string_view key;
    std::string_view english;
    std::string_view comment;
};

namespace alerttexts {

// In the order of the alert table, then the informative texts.
const std::vector<UiString>& all();
// The entry of a key; none for a key the table does not hold.
const UiString* find(std::string_view key);
// The localised text of a key of the table; the key itself for one it does
// not hold (a programming error, visible at once).
std::string text(std::string_view key);

// The shared button titles.
std::string confirmOk();
std::string confirmCancel();
std::string confirmAllow();
// The default question of a confirmation.
std::string confirmQuestion();

// The help article on importing, and its section on the file limit
// (ui/base/HelpLinks: the shipped page unless a content server is configured).
std::string importHelpLink();
std::string importLimitHelpLink();

} // namespace alerttexts

} // namespace glyphora
