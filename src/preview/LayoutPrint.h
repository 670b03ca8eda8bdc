#pragma once
// A text layout as a printed section: the blocks of a layout model typeset
// for the page, split across pages, and named on each page by font and size.
// Printed type keeps the physical size it has on the user's screen: the
// model's size magnifier is set to 72 / screen dpi (clamped to its range),
// and the gap between blocks scales the same way.
//
// The model passed in is rescaled: callers hand over a duplicate. Main thread
// only (the framesetters are made and drawn on the calling thread).

#include "preview/PrintLayout.h"
#include "preview/TextLayoutModel.h"
#include "preview/TextRenderer.h"

#include <memory>
#include <vector>

namespace glyphora {

class LayoutPrint : public Printable {
public:
    static constexpr double kPdfDPI = 72;
    static constexpr double kBlockGap = 16;
    static constexpr double kMinimumRoom = 10;

    struct Piece {
        TextRenderer renderer;
        TextRenderer::Typeset typeset;
        // From the top of the first page; x is always 0.
        double y = 0;
        double height = 0;
        std::shared_ptr<const FontItem> font;
    };

    // `screenDPI` as the screen reports it; anything not plausible counts as 72.
    LayoutPrint(std::shared_ptr<TextLayoutModel> model, double screenDPI, PreviewColors printTheme);

    static double plausibleDPI(double dpi);
    double screenDPI() const { return screenDPI_; }
    double gap() const { return kBlockGap * kPdfDPI / screenDPI_; }

    void typeset(Size pageSize);
    const std::vector<Piece>& pieces() const { return pieces_; }

    Size size(Size pageSize) override;
    int pageCount(Size pageSize) override;
    Rect rect(int page, Size pageSize) override;
    std::vector<std::string> titles(int page, Size pageSize) override;

    // The pieces that start on a page: y within the page moved up by a point.
    std::vector<const Piece*> piecesOnPage(int page, Size pageSize) const;
    // "Name 24.0pt", or an em dash for a piece without a font id.
    static std::string caption(const Piece& piece);

private:
    double contentHeight() const;

    std::shared_ptr<TextLayoutModel> model_;
    double screenDPI_;
    PreviewColors theme_;
    std::vector<Piece> pieces_;
};

} // namespace glyphora
