#pragma once
// The addresses of the maker's pages that the Help menu opens: the website
// ("/" with the query utm_source=app) and the help articles
// ("/help/articles", same query), on the configured content server. Without
// a server there is no address: the program's own help stands in for the
// articles, and the website is not offered.

#include <optional>
#include <string>

namespace glyphora {

struct SiteLinks {
    enum class Page { website, help };
    static std::optional<std::string> address(const std::string& contentServer, Page page);
};

} // namespace glyphora
