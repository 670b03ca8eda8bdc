#include "support/SiteLinks.h"

#include "platform/facilities/net/HttpTask.h"

namespace glyphora {

std::optional<std::string> SiteLinks::address(const std::string& contentServer, Page page)
{
    if (contentServer.empty())
        return std::nullopt;
    std::string base = contentServer;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    const std::string path = page == Page::help ? "/help/articles" : "/";
    return net::appendingQuery(base + path, {{"utm_source", "app"}});
}

} // namespace glyphora
