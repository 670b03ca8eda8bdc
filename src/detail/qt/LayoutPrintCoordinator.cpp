#include "detail/qt/LayoutPrintCoordinator.h"

#include "preview/qt/EngineImageSource.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QPainter>
#include <QPrinter>

namespace glyphora {

namespace {

// The first page of the document at the widget's width, on white: what the
// print holds, for a look without a printer.
class FirstPageView final : public QWidget {
public:
    explicit FirstPageView(PrintLayout& layout) : layout_(layout) {}

    QSize sizeHint() const override { return {595, 842}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), toQColor(Theme::print().Base));
        const double footer = PrintLayout::kFooterHeight;
        const Rect printable{{0, 0}, {double(width()), std::max(0.0, height() - footer)}};
        const int count = layout_.pageCount(printable.size);
        if (count > 0)
            PrintView(layout_).drawPage(painter, 1, count, printable);
    }

private:
    PrintLayout& layout_;
};

} // namespace

LayoutPrintCoordinator::LayoutPrintCoordinator(const TextLayoutModel& shown, const QScreen* screen, Job job)
    : job_(std::move(job)), config_(shown.config()), copy_(shown.duplicate(false, false)),
      section_(copy_, PrintView::screenDPI(screen), EngineImageSource::colorsFor(Theme::print()))
{
    layout_.sections = {&section_};
    layout_.footerPrefix = job_.footerPrefix;
}

LayoutPrintCoordinator::~LayoutPrintCoordinator() = default;

QWidget& LayoutPrintCoordinator::printView()
{
    if (!view_)
        view_ = std::make_unique<FirstPageView>(layout_);
    return *view_;
}

int LayoutPrintCoordinator::printPages(QPrinter& printer, const PrintView::Progress& progress)
{
    return PrintView(layout_).print(printer, progress);
}

} // namespace glyphora
