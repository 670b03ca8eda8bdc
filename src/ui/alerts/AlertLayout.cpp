#include "ui/alerts/AlertLayout.h"

#include "foundation/UnicodeScalars.h"
#include "ui/base/HelpLinks.h"

#include <algorithm>
#include <cctype>

namespace glyphora::alertlayout {

Size listAccessorySize(const std::vector<std::string>& items)
{
    Size size{280, 80};
    if (!items.empty() && graphemeCount(items.front()) > 40)
        size.width = 360;
    if (items.size() > 10)
        size.height = 140;
    return size;
}

AlertAnswers alertAnswers(const Alert& alert)
{
    const std::size_t count = std::max<std::size_t>(alert.buttons.size(), 1);
    AlertAnswers answers;
    if (alert.destructiveButton && *alert.destructiveButton < count)
        answers.destructive = alert.destructiveButton;
    const auto safe = [&](std::size_t index) { return answers.destructive != index; };
    answers.escape = count - 1;
    while (answers.escape > 0 && !safe(answers.escape))
        --answers.escape;
    std::size_t preferred = alert.defaultButton.value_or(0);
    if (preferred >= count)
        preferred = 0;
    if (safe(preferred))
        answers.preferred = preferred;
    else if (safe(answers.escape))
        answers.preferred = answers.escape;
    return answers;
}

bool isOpenableHelpLink(std::string_view url)
{
    if (helplinks::isLocalArticle(url))
        return true;
    const auto colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (scheme != "http" && scheme != "https")
        return false;
    // A web link names a host: "https://host...".
    const std::string_view rest = url.substr(colon + 1);
    return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
}

} // namespace glyphora::alertlayout
