#pragma once
// The arithmetic of printing previews: sections (a grid, a detail page, a
// typeset text layout) stacked top to bottom and paginated section by
// section, each page centred in the printable area, and a footer on every
// page with the titles the sections list for it, a prefix and the page text.
// The print view (QPrinter) asks this for everything it draws.
//
// Coordinates are in points with the origin at the top left; the footer band
// of 25 points lies below the printable area.

#include "foundation/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// One printed section.
class Printable {
public:
    virtual ~Printable() = default;
    // The size the section takes when laid out for the page size.
    virtual Size size(Size pageSize) = 0;
    virtual int pageCount(Size pageSize) = 0;
    // The part printed on the section's page (from 1), in its own coordinates.
    virtual Rect rect(int page, Size pageSize) = 0;
    // Titles for the footer of a section page (from 1); may be empty.
    virtual std::vector<std::string> titles(int page, Size pageSize) = 0;

    // Set by the print layout.
    Rect frame;
};

class PrintLayout {
public:
    static constexpr double kFooterHeight = 25;

    // The paper and what the printer can reach of it.
    struct PageInfo {
        Size paper;
        Rect imageable;
        double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;
    };

    // Sections are held, not owned; they outlive the layout.
    std::vector<Printable*> sections;
    std::string footerPrefix;

    // The area the sections print into: inside the margins and the
    // imageable bounds, with the footer band taken off the bottom.
    static Rect printableRect(const PageInfo& page);
    // Stacks the sections without gaps at x 0; returns the whole size.
    Size layoutSections(Size printable);
    // The sum of the sections' page counts.
    int pageCount(Size printable);
    // A print page (from 1) in layout coordinates; the zero rectangle (and
    // "Section not found" logged) past the last page.
    Rect rectForPage(int page, Size printable);
    // Where a page rectangle goes on the paper: centred in the printable area.
    static Point locationOfPrintRect(Rect pageRect, Rect printable);
    // Every section's titles for a print page, in section order.
    std::vector<std::string> titles(int page, Size printable);
    // "1.\u00a0Title\u20032.\u00a0Other\u2002\u2014\u2002Prefix\u2002\u2014\u2002Glyphora app ... Page 1 of 3".
    std::string footer(int page, int pageCount, const std::vector<std::string>& titles) const;

    struct FooterGeometry {
        Rect band;
        Rect text;
        // The separator line, drawn only when there are titles.
        std::optional<Rect> separator;
    };
    // The footer band below the printable area; the text is at most 25
    // points high, the separator 0.5 points above the band's text.
    static FooterGeometry footerGeometry(Rect printable, double measuredTextHeight, bool hasTitles);
};

} // namespace glyphora
