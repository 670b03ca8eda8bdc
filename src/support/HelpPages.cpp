#include "support/HelpPages.h"

#include "base/paths/Paths.h"
#include "ui/base/HelpLinks.h"

#include <algorithm>
#include <cctype>

namespace glyphora {

namespace fs = std::filesystem;

fs::path HelpPages::folder() { return paths::resources() / "help"; }

fs::path HelpPages::welcomePage() { return paths::resources() / "welcome" / "index.html"; }

std::optional<fs::path> HelpPages::article(const fs::path& folder, std::string_view name)
{
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::islower(c) || std::isdigit(c) || c == '-';
    });
    if (!plain)
        return std::nullopt;
    fs::path file = folder / (std::string(name) + ".html");
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return std::nullopt;
    return file;
}

std::optional<HelpPages::Link> HelpPages::parse(std::string_view link)
{
    if (!helplinks::isLocalArticle(link))
        return std::nullopt;
    std::string_view rest = link.substr(helplinks::scheme.size() + 1);
    const auto hash = rest.find('#');
    Link parsed;
    parsed.article = std::string(rest.substr(0, hash));
    if (hash != std::string_view::npos)
        parsed.section = std::string(rest.substr(hash + 1));
    return parsed;
}

} // namespace glyphora
