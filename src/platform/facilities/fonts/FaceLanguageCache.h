#pragma once
// The languages of the faces of one font file, kept while its faces are read.
// The faces of a collection usually share one character map, and reading the
// languages from it is the costly part of reading a face; with one of these
// handed to FontFace::languages() for every face of the file, a map is read
// once. Meant to live as long as one file is being read, never longer: the
// answers stand for the file as it was then. Safe to use from several threads.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class FaceLanguageCache {
public:
    // What makes two faces cover the same languages: the same character map
    // (the 'cmap' table where the file's directory places it), the same
    // number of glyphs (the map's entries beyond it do not count) and the
    // same single Han language claimed, if any.
    struct Key {
        std::filesystem::path path;
        std::uint64_t cmapOffset = 0;
        std::uint64_t cmapLength = 0;
        unsigned glyphCount = 0;
        std::string exclusiveLanguage;
        friend bool operator==(const Key&, const Key&) = default;
    };

    std::optional<std::vector<std::string>> find(const Key& key) const
    {
        std::lock_guard lock(mutex_);
        for (const auto& [known, languages] : entries_)
            if (known == key)
                return languages;
        return std::nullopt;
    }

    void insert(Key key, std::vector<std::string> languages)
    {
        std::lock_guard lock(mutex_);
        entries_.emplace_back(std::move(key), std::move(languages));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Key, std::vector<std::string>>> entries_;
};

} // namespace glyphora
