#pragma once
// The options with which a folder of fonts is imported or linked. Stored with
// every linked folder, so the bit values are fixed. Bits outside the three
// options are kept as they are.

#include <cstdint>
#include <initializer_list>

namespace glyphora {

struct DirectoryOptions {
    std::int64_t rawValue = 0;

    constexpr DirectoryOptions() = default;
    constexpr explicit DirectoryOptions(std::int64_t rawValue) : rawValue(rawValue) {}
    constexpr DirectoryOptions(std::initializer_list<DirectoryOptions> options)
    {
        for (auto option : options)
            rawValue |= option.rawValue;
    }
    constexpr DirectoryOptions(bool recursive, bool skipHidden, bool skipPackages)
        : rawValue((recursive ? 1 : 0) | (skipHidden ? 2 : 0) | (skipPackages ? 4 : 0))
    {
    }

    // Files in subfolders, at any depth, are included.
    static const DirectoryOptions recursive;
    // Hidden files and folders are skipped.
    static const DirectoryOptions skipHidden;
    // The contents of packages (bundles shown as single files) are skipped.
    static const DirectoryOptions skipPackages;
    // All three.
    static const DirectoryOptions defaultOptions;

    constexpr bool contains(DirectoryOptions options) const { return (rawValue & options.rawValue) == options.rawValue; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr void insert(DirectoryOptions options) { rawValue |= options.rawValue; }
    constexpr void remove(DirectoryOptions options) { rawValue &= ~options.rawValue; }

    constexpr DirectoryOptions operator|(DirectoryOptions other) const { return DirectoryOptions(rawValue | other.rawValue); }
    constexpr DirectoryOptions operator&(DirectoryOptions other) const { return DirectoryOptions(rawValue & other.rawValue); }
    constexpr bool operator==(const DirectoryOptions&) const = default;
};

inline constexpr DirectoryOptions DirectoryOptions::recursive{std::int64_t{1}};
inline constexpr DirectoryOptions DirectoryOptions::skipHidden{std::int64_t{2}};
inline constexpr DirectoryOptions DirectoryOptions::skipPackages{std::int64_t{4}};
inline constexpr DirectoryOptions DirectoryOptions::defaultOptions{std::int64_t{7}};

} // namespace glyphora
