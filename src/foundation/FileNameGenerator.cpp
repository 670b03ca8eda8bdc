#include "foundation/FileNameGenerator.h"

#include <charconv>
#include <limits>
#include <regex>

namespace fs = std::filesystem;

namespace glyphora {

FileNameGenerator::FileNameGenerator(const fs::path& file, const std::string& copySuffix)
    : copySuffix(copySuffix)
{
    fs::path trimmed = file;
    // "Fonts/Sample/" names Sample, as "Fonts/Sample" does.
    while (!trimmed.has_filename() && trimmed.has_relative_path())
        trimmed = trimmed.parent_path();
    directory = trimmed.parent_path();

    std::string name;
    fs::path extension = trimmed.extension();
    if (extension.empty() || extension == ".") {
        // A bare trailing dot is part of the name, not an empty extension.
        name = trimmed.filename().string();
    } else {
        name = trimmed.stem().string();
        ext = extension.string().substr(1);
    }

    std::string pattern = copySuffix.empty() ? std::string(" (\\d+)$") : " " + copySuffix + "(?: (\\d+))?$";
    std::regex expression(pattern, std::regex::ECMAScript);

    std::smatch match;
    if (!std::regex_search(name, match, expression)) {
        baseName = name;
        duplicate = 0;
        return;
    }
    baseName = name.substr(0, static_cast<size_t>(match.position(0)));
    duplicate = 1;
    if (match[1].matched) {
        const std::string digits = match[1].str();
        int64_t number = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error == std::errc() && end == digits.data() + digits.size())
            duplicate = number;
    }
}

fs::path FileNameGenerator::next()
{
    std::string name = baseName;
    if (duplicate == 1)
        name += " " + (copySuffix.empty() ? std::string("1") : copySuffix);
    else if (duplicate >= 2)
        name += " " + (copySuffix.empty() ? std::string() : copySuffix + " ") + std::to_string(duplicate);
    // Past the largest number the count starts over with the suffix alone
    // rather than overflowing; callers test each candidate anyway.
    duplicate = duplicate == std::numeric_limits<int64_t>::max() ? 1 : duplicate + 1;

    if (!ext.empty())
        name += "." + ext;
    return directory / name;
}

} // namespace glyphora
