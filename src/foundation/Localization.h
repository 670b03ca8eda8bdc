#pragma once
// User-visible texts go through tr(): a dotted lower-case key, the English
// default and a note for translators. Translations are looked up by key; until
// a catalogue is installed the English default is the text.

#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

std::string tr(std::string_view key, std::string_view englishDefault, std::string_view comment = {});

// Substitutes "%@" (and "%1$@", "%2$@"...) and "%d"/"%ld"/"%02d" in a localised
// format with the given texts, in order. Numbers are passed already formatted
// unless the directive carries a width, which pads them with zeros.
std::string formatLocalized(std::string_view format, const std::vector<std::string>& arguments);

// Installs translated texts by key; tests and a later language pack use it.
void installTranslations(std::vector<std::pair<std::string, std::string>> translations);

} // namespace glyphora
