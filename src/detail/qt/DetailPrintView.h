#pragma once
// The printed detail page of a font: its preview at the configured size
// across the page, titled with the font's name in its corner, then a framed table of the font's facts, narrower than
// the page and centred (detail/DetailPrintPage has the arithmetic). It is
// one section of a print view, always one page whose height follows its
// content, laid out anew at every question so that a new width, size or
// auto size takes effect. As a widget it shows the same page at its width.
//
// The facts come from a reader given at creation, read once on first use;
// values are cut to 300 characters and shown as plain text in an HTML table
// (escaped). Main thread only.

#include "detail/DetailPrintPage.h"
#include "library/FontItem.h"
#include "preview/DisplayConfig.h"
#include "preview/PrintLayout.h"
#include "preview/qt/PrintView.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

namespace glyphora {

class DetailPrintView : public QWidget, public Printable, public PaintedSection {
    Q_OBJECT
public:
    using FactsReader = std::function<std::vector<DetailPrintPage::Row>(const FontItem&)>;

    DetailPrintView(const DisplayConfig& config, FontItem font, FactsReader facts, QWidget* parent = nullptr);
    ~DetailPrintView() override;

    const DisplayConfig& displayConfig() const { return config_; }
    const FontItem& fontItem() const { return font_; }
    // The line over the preview: the font's localised name, else its name.
    QString title() const;
    // The print coordinator hands on every change of the print options.
    void updateConfig(const DisplayConfig& config);

    // The page laid out at a width.
    DetailPrintPage::Frames frames(double width);
    // The facts table (made on first use) and the HTML it shows.
    QTextDocument& table();
    QString tableHtml();

    Size size(Size pageSize) override;
    int pageCount(Size) override { return 1; }
    Rect rect(int page, Size pageSize) override;
    std::vector<std::string> titles(int, Size) override { return {}; }
    void paintPage(QPainter& painter, int page, Size pageSize) override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintAt(QPainter& painter, double width, double scale);

    DisplayConfig config_;
    FontItem font_;
    FactsReader facts_;
    std::unique_ptr<QTextDocument> table_;
    std::optional<std::vector<DetailPrintPage::Row>> rows_;
};

} // namespace glyphora
