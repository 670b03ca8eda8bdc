// Links of the facts table: what the scanner finds, the file-path rule, what
// a click may open, and the escaped HTML the table shows.

#include "detail/InfoLinks.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

std::vector<std::string> linkTexts(const std::vector<TextLink>& links)
{
    std::vector<std::string> texts;
    for (const auto& link : links)
        texts.push_back(link.text);
    return texts;
}

} // namespace

TEST(InfoLinksTest, DetectsAddressesInText)
{
    struct Case {
        const char* value;
        std::vector<std::string> links;
    };
    const Case cases[] = {
        {"Ann Lee https://ann.example/fonts", {"https://ann.example/fonts"}},
        {"See www.example.com.", {"www.example.com"}},
        {"(http://a.example/x_(y))", {"http://a.example/x_(y)"}},
        {"Write to ann@type.example, or mailto:bo@type.example", {"ann@type.example", "mailto:bo@type.example"}},
        {"no links: ann@local, www., http://", {}},
        {"ftp://files.example javascript:alert(1)", {}},
        {"HTTPS://UPPER.EXAMPLE", {"HTTPS://UPPER.EXAMPLE"}},
        {"x@y.z user@host.co", {"user@host.co"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkTexts(detectLinks(c.value)), c.links) << c.value;

    const auto links = detectLinks("Ann Lee https://ann.example");
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].start, 8u);
    EXPECT_EQ(links[0].length, 19u);
}

TEST(InfoLinksTest, FilePathValuesKeepOnlyLinksThatAreNotPathParts)
{
    EXPECT_EQ(linkTexts(valueLinks("/home/ann/www.fonts.example/Sans.ttf")), std::vector<std::string>{});
    EXPECT_EQ(linkTexts(valueLinks("/srv/ann@mail.example")), std::vector<std::string>{"ann@mail.example"});
    EXPECT_EQ(linkTexts(valueLinks("/see https://a.example/x")), std::vector<std::string>{"https://a.example/x"});
    EXPECT_EQ(linkTexts(valueLinks("see www.fonts.example/Sans")), std::vector<std::string>{"www.fonts.example/Sans"});
}

TEST(InfoLinksTest, OnlyWebAndMailAddressesOpen)
{
    struct Case {
        const char* link;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"https://a.example", "https://a.example"},
        {"http://a.example/x", "http://a.example/x"},
        {"www.a.example", "https://www.a.example"},
        {"mailto:ann@a.example", "mailto:ann@a.example"},
        {"ann@a.example", "mailto:ann@a.example"},
        {"file:///etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"/usr/share/fonts", std::nullopt},
        {"https://a.example/\"onclick", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(openableUrl(c.link), c.url) << c.link;
}

TEST(InfoLinksTest, HtmlIsEscapedAroundAndInsideAnchors)
{
    const std::string value = "<b>A&B</b>\nsee www.a.example/?q=1&r=\"2\"";
    EXPECT_EQ(linkedHtml(value, valueLinks(value)),
              "&lt;b&gt;A&amp;B&lt;/b&gt;<br>see <a href=\"www.a.example/?q=1&amp;r=\">www.a.example/?q=1&amp;r=</a>"
              "&quot;2&quot;");
    EXPECT_EQ(linkedHtml("a\r\nb", {}), "a<br>b");
    // Runs of spaces show as many spaces; a single one stays a break point.
    EXPECT_EQ(linkedHtml("Copyright  2020   A B", {}), "Copyright &#160;2020 &#160;&#160;A B");
    EXPECT_EQ(linkedHtml(" a\n  b", {}), "&#160;a<br>&#160;&#160;b");
    // A tab stays a tab, where rich text would fold it into a space.
    EXPECT_EQ(linkedHtml("a\t b\t\tc", {}), "a<span style=\"white-space:pre\">\t</span>&#160;b"
                                             "<span style=\"white-space:pre\">\t</span>"
                                             "<span style=\"white-space:pre\">\t</span>c");
}
