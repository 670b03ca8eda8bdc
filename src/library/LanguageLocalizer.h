#pragma once
// Display names of the language codes fonts declare ("de", "sr-Latn",
// "zh-Hant-TW"), in the language of a given locale and capitalised by its
// rules, and the language codes of the user's preferred languages. Names the
// locale cannot give come from the program's table of language names, with
// the script and region the locale can name in parentheses.
//
// Any thread; the table of names is read once for the process.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class LanguageLocalizer {
public:
    // The table of language names by ISO language code.
    using NameTable = std::function<std::optional<std::string>(const std::string& languageCode)>;

    // `locale` is an ICU locale identifier ("en", "de_CH"); the table is the
    // program's reference data unless another is given.
    explicit LanguageLocalizer(std::string locale, NameTable table = {});
    virtual ~LanguageLocalizer() = default;

    virtual std::optional<std::string> localizedName(const std::string& languageCode) const;
    // The name of the code's script part; none without one or when the
    // locale cannot name it.
    virtual std::optional<std::string> localizedScriptName(const std::string& languageCode) const;

    // The language codes of the preferred languages (locale identifiers or
    // language tags), in order, repeats kept: "en-GB", "en-US", "de" give
    // en, en, de. By default the user's languages from LANGUAGE, LC_ALL,
    // LC_MESSAGES or LANG.
    static std::vector<std::string> preferredLanguageCodes(const std::vector<std::string>& preferred);
    static std::vector<std::string> preferredLanguageCodes();

    const std::string& locale() const { return locale_; }

private:
    std::string locale_;
    NameTable table_;
};

} // namespace glyphora
