#pragma once
// Names of OpenType script and language-system tags for the Features tab,
// and the script and language system it opens on: the script of what the
// preview shows, else the default script, else the script of the user's
// locale. Reads the program's tag tables and ICU's locale names, never a
// font.
//
// The names come in the locale given at construction. Any thread; the
// tables are read once per process.

#include "detail/FeaturesDataSource.h"
#include "foundation/Identifier.h"
#include "preview/DisplayContent.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class LanguageLocalizer;

class ScriptDetector {
public:
    using ScriptCode = Identifier<Common::ISO::Script>;

    // `locale` is an ICU locale identifier; the process's default locale
    // when empty.
    explicit ScriptDetector(std::string locale = {});
    ~ScriptDetector();

    // The name of "DFLT", as a script and as a language system ("Default").
    static const std::string& defaultName();

    // The script's names joined by the list separator; the tag itself when
    // the table names it nowhere. A tag ending in 2 (dev2) adds " 2" to a
    // name the locale gives.
    std::string scriptName(const OpenType::ScriptTag& tag) const;
    // The locale's name of an ISO 15924 script code ("Grek": "Greek"),
    // capitalised; none when the locale cannot name it.
    std::optional<std::string> isoScriptName(const ScriptCode& code) const;
    // The language system's name; the tag itself when the table lacks it.
    std::string languageName(const OpenType::LangSysTag& tag) const;

    // The OpenType tag of the first table row with this ISO 15924 code.
    static std::optional<OpenType::ScriptTag> scriptTag(const ScriptCode& code);
    // The code of the first character of a specific script (not inherited,
    // common or unknown).
    static std::optional<ScriptCode> scriptCode(std::string_view text);
    // The script of a preview content: of its text, of its one character;
    // none for the dynamic sample and glyphs.
    static std::optional<ScriptCode> scriptCode(const DisplayContent& content);
    // The script of the locale's language ("Latn" for en_US), likely
    // subtags added; none when ICU knows none.
    std::optional<ScriptCode> localeScriptCode() const;

    // The query to open on among the face's queries: the content's script,
    // then "DFLT", then the locale's script, each preferring its default
    // language system; else the first query; none for no queries.
    static std::optional<FeaturesDataSource::ScriptQuery> preferredQuery(
        const std::vector<FeaturesDataSource::ScriptQuery>& queries, const std::optional<ScriptCode>& contentScript,
        const std::optional<ScriptCode>& localeScript);
    std::optional<FeaturesDataSource::ScriptQuery> preferredQuery(
        const std::vector<FeaturesDataSource::ScriptQuery>& queries, const DisplayContent& content) const;

private:
    std::string locale_;
    std::unique_ptr<LanguageLocalizer> localizer_;
};

} // namespace glyphora
