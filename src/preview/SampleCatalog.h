#pragma once
// The built-in samples that let a font's dynamic preview show its own script,
// and the rules that pick one for a font: symbol and emoji fonts by name, the
// user's languages among those the font covers, the font's own languages,
// characters that identify a symbol set, the user's languages once more.

#include "foundation/CharacterSet.h"
#include "preview/DisplayContent.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

struct Sample {
    std::optional<std::string> small;
    std::optional<std::string> medium;
    std::string large;

    // The text for a size, falling back on the longer texts.
    const std::string& text(DisplayContent::Size size) const;
};

class SampleCatalog {
public:
    // A catalogue for a user whose languages are `preferredLanguages`
    // (language tags such as "de-CH", most preferred first).
    explicit SampleCatalog(std::vector<std::string> preferredLanguages);

    // The catalogue for the user's languages as the environment names them
    // when it is first used; built once, then only read.
    static const SampleCatalog& shared();

    const std::vector<std::string>& preferredLanguages() const { return preferredLanguages_; }
    // The preferred languages expanded into their variants, "en" last.
    const std::vector<std::string>& languages() const { return languages_; }

    // The sample for a font known by its PostScript name, the languages it
    // covers (fontLanguages()) and its characters; none when no rule finds one.
    const Sample* sample(const std::string& postScriptName, const std::vector<std::string>& fontLanguages,
                         const CharacterSet& characters) const;

    // The sample stored under `key`, if any.
    const Sample* sampleForKey(const std::string& key) const;

    // Each identifier's variants in order (repeats kept), then "en" unless present.
    static std::vector<std::string> expandLanguages(const std::vector<std::string>& identifiers);
    // Language and script alone, then the likely-subtag minimal form when it
    // differs: "zh-Hans-CN" gives zh-Hans and zh, "de-CH" de and de-CH.
    static std::vector<std::string> languageVariants(const std::string& identifier);
    // The languages a face covers as the sample rules read them: a face that
    // covers Chinese of any region also reads as both Chinese scripts.
    static std::vector<std::string> fontLanguages(const std::optional<std::vector<std::string>>& declared);

private:
    // The sample of the language's key (its alias or itself) when the font
    // can draw the first character of its long text.
    const Sample* acceptable(const std::string& language, const CharacterSet& characters) const;

    std::vector<std::string> preferredLanguages_;
    std::vector<std::string> languages_;
};

} // namespace glyphora
