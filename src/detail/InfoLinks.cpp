#include "detail/InfoLinks.h"

#include "preview/CharacterExport.h"

#include <algorithm>
#include <cctype>

namespace glyphora {

namespace {

bool isAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// A byte that may stand in an address: printable ASCII other than the
// characters that usually enclose one.
bool isUrlByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && c != '<' && c != '>' && c != '"' && c != '\'' && c != '`' && c != '{' &&
           c != '}' && c != '|' && c != '\\' && c != '^';
}

bool isLocalPartByte(char c) { return isAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-'; }
bool isDomainByte(char c) { return isAsciiAlnum(c) || c == '.' || c == '-'; }

// The end of an address starting at `start`: over address bytes, without the
// punctuation that usually ends a sentence after it.
std::size_t urlEnd(std::string_view text, std::size_t start)
{
    std::size_t end = start;
    while (end < text.size() && isUrlByte(text[end]))
        ++end;
    while (end > start) {
        const char last = text[end - 1];
        if (last == ')') {
            const auto span = text.substr(start, end - start);
            if (std::count(span.begin(), span.end(), '(') >= std::count(span.begin(), span.end(), ')'))
                break;
        } else if (std::string_view(".,;:!?]").find(last) == std::string_view::npos) {
            break;
        }
        --end;
    }
    return end;
}

// Whether a domain after its start is at least "x.yz".
bool isDomain(std::string_view domain)
{
    while (!domain.empty() && (domain.back() == '.' || domain.back() == '-'))
        domain.remove_suffix(1);
    const auto dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    const auto tld = domain.substr(dot + 1);
    return tld.size() >= 2 && std::all_of(tld.begin(), tld.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

bool atWordStart(std::string_view text, std::size_t i)
{
    if (i == 0)
        return true;
    const char before = text[i - 1];
    return !isAsciiAlnum(before) && before != '.' && before != '-' && before != '_' && before != '@' && before != '+';
}

} // namespace

std::vector<TextLink> detectLinks(std::string_view text)
{
    std::vector<TextLink> links;
    std::size_t i = 0;
    const auto add = [&](std::size_t start, std::size_t end) {
        links.push_back({start, end - start, std::string(text.substr(start, end - start))});
        i = end;
    };
    while (i < text.size()) {
        if (atWordStart(text, i)) {
            const auto rest = text.substr(i);
            std::size_t prefix = 0;
            if (startsWithNoCase(rest, "https://"))
                prefix = 8;
            else if (startsWithNoCase(rest, "http://"))
                prefix = 7;
            else if (startsWithNoCase(rest, "www."))
                prefix = 4;
            else if (startsWithNoCase(rest, "mailto:"))
                prefix = 7;
            if (prefix > 0) {
                const std::size_t end = urlEnd(text, i);
                const auto host = text.substr(i + prefix, end - i - prefix);
                const bool valid = prefix == 7 && startsWithNoCase(rest, "mailto:")
                                       ? host.find('@') != std::string_view::npos
                                       : !host.empty() && isAsciiAlnum(host.front());
                if (valid && end > i + prefix) {
                    add(i, end);
                    continue;
                }
            }
        }
        if (text[i] == '@' && i > 0) {
            std::size_t start = i;
            while (start > 0 && isLocalPartByte(text[start - 1]))
                --start;
            std::size_t end = i + 1;
            while (end < text.size() && isDomainByte(text[end]))
                ++end;
            while (end > i + 1 && (text[end - 1] == '.' || text[end - 1] == '-'))
                --end;
            // The local part may not begin inside an earlier link.
            const bool overlaps = !links.empty() && links.back().start + links.back().length > start;
            if (start < i && !overlaps && atWordStart(text, start) && isDomain(text.substr(i + 1, end - i - 1))) {
                add(start, end);
                continue;
            }
        }
        ++i;
    }
    return links;
}

std::vector<TextLink> valueLinks(std::string_view value)
{
    auto links = detectLinks(value);
    if (!value.empty() && value.front() == '/') {
        std::erase_if(links, [](const TextLink& link) {
            return link.text.find('/') != std::string::npos && link.text.find("://") == std::string::npos;
        });
    }
    return links;
}

std::optional<std::string> openableUrl(std::string_view linkText)
{
    if (linkText.empty())
        return std::nullopt;
    for (char c : linkText)
        if (!isUrlByte(c))
            return std::nullopt;
    if (startsWithNoCase(linkText, "https://") || startsWithNoCase(linkText, "http://") ||
        startsWithNoCase(linkText, "mailto:"))
        return std::string(linkText);
    if (startsWithNoCase(linkText, "www."))
        return "https://" + std::string(linkText);
    const auto at = linkText.find('@');
    if (at != std::string_view::npos && at > 0 && linkText.find("://") == std::string_view::npos &&
        linkText.find(':') == std::string_view::npos && isDomain(linkText.substr(at + 1)))
        return "mailto:" + std::string(linkText);
    return std::nullopt;
}

std::string escapedHtml(std::string_view text)
{
    // The XML escape serves HTML too: the table's rich text knows &apos;.
    return CharacterExport::escapeXml(std::string(text));
}

std::string linkedHtml(std::string_view value, const std::vector<TextLink>& links)
{
    const auto plain = [](std::string_view part) {
        std::string escaped = escapedHtml(part);
        std::string out;
        // Rich text folds a run of spaces into one: every space after
        // another, or at a line's start, is a no-break space instead.
        bool afterSpace = true;
        for (std::size_t i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == '\r' && i + 1 < escaped.size() && escaped[i + 1] == '\n')
                continue;
            if (escaped[i] == '\n' || escaped[i] == '\r') {
                out += "<br>";
                afterSpace = true;
            } else if (escaped[i] == ' ') {
                out += afterSpace ? "&#160;" : " ";
                afterSpace = true;
            } else if (escaped[i] == '\t') {
                // Rich text folds a tab into a space as well: kept as
                // written, it moves the text on to the next tab stop.
                out += "<span style=\"white-space:pre\">\t</span>";
                afterSpace = true;
            } else {
                out += escaped[i];
                afterSpace = false;
            }
        }
        return out;
    };
    std::string html;
    std::size_t at = 0;
    for (const TextLink& link : links) {
        if (link.start < at || link.start + link.length > value.size())
            continue;
        html += plain(value.substr(at, link.start - at));
        const std::string escaped = escapedHtml(link.text);
        html += "<a href=\"" + escaped + "\">" + escaped + "</a>";
        at = link.start + link.length;
    }
    html += plain(value.substr(at));
    return html;
}

} // namespace glyphora
