#pragma once
// Installs a recognisable translation ("[key]") for each given key, so that a
// test sees which key a text was looked up under. The English texts are put
// back afterwards, so later tests in the same process still see English.

#include "foundation/Localization.h"

#include <string>
#include <utility>
#include <vector>

namespace glyphora::testing {

class TranslationMarkers {
public:
    // Pairs of key and English text.
    explicit TranslationMarkers(std::vector<std::pair<std::string, std::string>> keysWithEnglish)
        : english_(std::move(keysWithEnglish))
    {
        std::vector<std::pair<std::string, std::string>> markers;
        for (const auto& [key, text] : english_)
            markers.emplace_back(key, marker(key));
        installTranslations(std::move(markers));
    }

    ~TranslationMarkers() { installTranslations(english_); }

    TranslationMarkers(const TranslationMarkers&) = delete;
    TranslationMarkers& operator=(const TranslationMarkers&) = delete;

    static std::string marker(const std::string& key) { return "[" + key + "]"; }

private:
    std::vector<std::pair<std::string, std::string>> english_;
};

} // namespace glyphora::testing
