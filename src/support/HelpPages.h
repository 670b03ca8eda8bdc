#pragma once
// The pages that ship with the program (resources/help and
// resources/welcome, installed to <prefix>/share/glyphora): the help, an
// article per HTML file of the help folder, and the welcome page. They are
// found as every resource is (base/paths), from the build tree and from
// an install alike.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

struct HelpPages {
    // The article that opens the help: its contents.
    static constexpr std::string_view contents = "index";

    static std::filesystem::path folder();
    static std::filesystem::path welcomePage();
    // The file of an article of `folder`; none for a name that is not
    // letters, digits and hyphens or an article the folder does not hold.
    static std::optional<std::filesystem::path> article(const std::filesystem::path& folder, std::string_view name);
    // The article and section of a shipped-article link
    // ("glyphora-help:importing#limit"); none for any other link.
    struct Link {
        std::string article;
        std::string section;
    };
    static std::optional<Link> parse(std::string_view link);
};

} // namespace glyphora
