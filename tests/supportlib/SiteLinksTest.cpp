// The Help menu's addresses on the configured content server, and none
// without a usable server.

#include "support/SiteLinks.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

TEST(SiteLinks, ThePagesLieOnTheContentServer)
{
    using Page = SiteLinks::Page;
    struct Case {
        std::string server;
        Page page;
        std::optional<std::string> address;
    };
    const Case cases[] = {
        {"https://pages.example/", Page::help, "https://pages.example/help/articles?utm_source=app"},
        {"https://pages.example", Page::website, "https://pages.example/?utm_source=app"},
        {"https://pages.example/base//", Page::help, "https://pages.example/base/help/articles?utm_source=app"},
        {"", Page::help, std::nullopt},
        {"", Page::website, std::nullopt},
        // Not an address at all.
        {"pages", Page::website, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SiteLinks::address(c.server, c.page), c.address) << c.server;
}

} // namespace
} // namespace glyphora
