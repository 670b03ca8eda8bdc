#include "ui/base/HelpLinks.h"

#include "foundation/Preferences.h"

#include <algorithm>
#include <cctype>

namespace glyphora::helplinks {

namespace {

bool isArticleName(std::string_view name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::islower(c) || std::isdigit(c) || c == '-';
    });
}

} // namespace

std::string article(std::string_view name, std::string_view section)
{
    std::string server = Preferences::shared().string(Preferences::contentServerURL());
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    std::string address = server.empty() ? std::string(scheme) + ":" + std::string(name)
                                         : server + "/help/articles/" + std::string(name) + "?utm_source=app";
    if (!section.empty())
        address += "#" + std::string(section);
    return address;
}

bool isLocalArticle(std::string_view url)
{
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon != scheme.size())
        return false;
    std::string given(url.substr(0, colon));
    std::transform(given.begin(), given.end(), given.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (given != scheme)
        return false;
    std::string_view rest = url.substr(colon + 1);
    const auto hash = rest.find('#');
    return isArticleName(rest.substr(0, hash));
}

} // namespace glyphora::helplinks
