#include "preview/PrintLayout.h"

#include "foundation/Localization.h"
#include "foundation/Logger.h"

#include <algorithm>
#include <array>

namespace glyphora {

Rect PrintLayout::printableRect(const PageInfo& page)
{
    const Rect& b = page.imageable;
    const double x = std::max(b.origin.x, page.leftMargin);
    const double top = std::max(b.origin.y, page.topMargin);
    const double right = std::min(page.paper.width - page.rightMargin, b.origin.x + b.size.width);
    const double bottom = std::min(page.paper.height - page.bottomMargin, b.origin.y + b.size.height) - kFooterHeight;
    return Rect{{x, top}, {std::max(right - x, 0.0), std::max(bottom - top, 0.0)}};
}

Size PrintLayout::layoutSections(Size printable)
{
    double y = 0;
    for (Printable* section : sections) {
        const Size size = section->size(printable);
        section->frame = Rect{{0, y}, size};
        y += size.height;
    }
    return Size{printable.width, y};
}

int PrintLayout::pageCount(Size printable)
{
    layoutSections(printable);
    int total = 0;
    for (Printable* section : sections)
        total += std::max(section->pageCount(printable), 0);
    return total;
}

Rect PrintLayout::rectForPage(int page, Size printable)
{
    int remaining = page;
    for (Printable* section : sections) {
        const int count = std::max(section->pageCount(printable), 0);
        if (remaining >= 1 && remaining <= count) {
            Rect rect = section->rect(remaining, printable);
            rect.origin.x += section->frame.origin.x;
            rect.origin.y += section->frame.origin.y;
            return rect;
        }
        remaining -= count;
    }
    Logger::error({"Section not found", std::to_string(page), std::to_string(sections.size()) + " sections"});
    return {};
}

Point PrintLayout::locationOfPrintRect(Rect pageRect, Rect printable)
{
    return {printable.origin.x + (printable.size.width - pageRect.size.width) / 2,
            printable.origin.y + (printable.size.height - pageRect.size.height) / 2};
}

std::vector<std::string> PrintLayout::titles(int page, Size printable)
{
    std::vector<std::string> all;
    for (Printable* section : sections) {
        auto titles = section->titles(page, printable);
        all.insert(all.end(), titles.begin(), titles.end());
    }
    return all;
}

namespace {

// Every white space or line-break character as a no-break space.
std::string unbreakable(const std::string& title)
{
    static const char* const spaces[] = {"\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003", "\u2004",
                                         "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200a", "\u2028",
                                         "\u2029", "\u202f", "\u205f", "\u3000", "\u0085"};
    std::string out;
    for (size_t i = 0; i < title.size();) {
        const char c = title[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
            out += "\u00a0";
            ++i;
            continue;
        }
        bool replaced = false;
        for (const char* space : spaces) {
            const std::string_view s(space);
            if (title.compare(i, s.size(), s) == 0) {
                out += "\u00a0";
                i += s.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += title[i++];
    }
    return out;
}

} // namespace

std::string PrintLayout::footer(int page, int pageCount, const std::vector<std::string>& titles) const
{
    std::string numbered;
    for (size_t i = 0; i < titles.size(); ++i) {
        if (i)
            numbered += "\u2003";
        numbered += std::to_string(i + 1) + ".\u00a0" + unbreakable(titles[i]);
    }
    const std::string pageText =
        formatLocalized(tr("printing.footer", "Glyphora app  \u2764\uFE0E  Page %d of %d",
                           "Page footer, includes page numbers (when printing)"),
                        {std::to_string(page), std::to_string(pageCount)});
    std::string result;
    for (const std::string* part : std::array<const std::string*, 3>{&numbered, &footerPrefix, &pageText}) {
        if (part->empty())
            continue;
        if (!result.empty())
            result += "\u2002\u2014\u2002";
        result += *part;
    }
    return result;
}

PrintLayout::FooterGeometry PrintLayout::footerGeometry(Rect printable, double measuredTextHeight, bool hasTitles)
{
    FooterGeometry geometry;
    geometry.band = Rect{{printable.origin.x, printable.origin.y + printable.size.height},
                         {printable.size.width, kFooterHeight}};
    const double height = std::min(std::max(measuredTextHeight, 0.0), kFooterHeight);
    // The text sits at the bottom of the band, the separator just above it.
    const double textTop = geometry.band.origin.y + kFooterHeight - height;
    geometry.text = Rect{{geometry.band.origin.x, textTop}, {geometry.band.size.width, height}};
    if (hasTitles) {
        const double y = std::max(geometry.band.origin.y - 2, textTop - 5);
        geometry.separator = Rect{{geometry.band.origin.x, y}, {geometry.band.size.width, 0.5}};
    }
    return geometry;
}

} // namespace glyphora
