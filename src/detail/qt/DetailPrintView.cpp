#include "detail/qt/DetailPrintView.h"

#include "detail/qt/PrintedPreview.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

// Print resolution of the preview's bitmap.
constexpr double printedPreviewScale = 300.0 / 72.0;
constexpr double tableFontSize = 9;

QString escapedCell(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

} // namespace

DetailPrintView::DetailPrintView(const DisplayConfig& config, FontItem font, FactsReader facts, QWidget* parent)
    : QWidget(parent), config_(config), font_(std::move(font)), facts_(std::move(facts))
{
}

DetailPrintView::~DetailPrintView() = default;

QString DetailPrintView::title() const
{
    return QString::fromStdString(font_.cached().localizedDisplayName.value_or(font_.cached().displayName));
}

void DetailPrintView::updateConfig(const DisplayConfig& config)
{
    config_ = config;
    update();
}

QString DetailPrintView::tableHtml()
{
    if (!rows_)
        rows_ = DetailPrintPage::printedRows(facts_ ? facts_(font_) : std::vector<DetailPrintPage::Row>{});
    const Theme& theme = Theme::print();
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    for (const auto& [key, value] : *rows_) {
        html += QStringLiteral("<tr><td align=\"right\" valign=\"top\" style=\"color:%1; white-space:pre;\">%2</td>"
                               "<td valign=\"top\" style=\"color:%3;\">%4</td></tr>")
                    .arg(toQColor(theme.Title).name(), escapedCell(key), toQColor(theme.Label).name(),
                         escapedCell(value));
    }
    html += QStringLiteral("</table>");
    return html;
}

QTextDocument& DetailPrintView::table()
{
    if (!table_) {
        table_ = std::make_unique<QTextDocument>();
        QFont font = this->font();
        font.setPointSizeF(tableFontSize);
        table_->setDefaultFont(font);
        table_->setDocumentMargin(0);
        table_->setHtml(tableHtml());
    }
    return *table_;
}

DetailPrintPage::Frames DetailPrintView::frames(double width)
{
    const DetailPrintPage::TablePlacement place = DetailPrintPage::tablePlacement(width);
    QTextDocument& document = table();
    document.setTextWidth(place.width);
    return DetailPrintPage::layout(config_, width, std::ceil(document.size().height()));
}

Size DetailPrintView::size(Size pageSize)
{
    return {pageSize.width, frames(pageSize.width).pageHeight};
}

Rect DetailPrintView::rect(int, Size pageSize)
{
    return {{0, 0}, {pageSize.width, frames(pageSize.width).pageHeight}};
}

void DetailPrintView::paintAt(QPainter& painter, double width, double scale)
{
    const DetailPrintPage::Frames page = frames(width);
    const Theme& theme = Theme::print();
    const Rect& preview = page.preview;
    DisplayConfig printed = config_;
    printed.pointSize = DetailPrintPage::pointSize(config_);
    const QImage image = printedPreview(font_, printed, preview.size.width, preview.size.height, scale);
    if (!image.isNull())
        painter.drawImage(QRectF(preview.origin.x, preview.origin.y, preview.size.width, preview.size.height), image);
    // The font's name in the preview's top left corner, as its cell titles it.
    const QRectF titleRect(preview.origin.x + 6, preview.origin.y + 6, preview.size.width - 12, 20);
    if (titleRect.width() > 0) {
        const QFont font =
            PrintView::pointSized(this->font(), std::max(1.0, std::min(config_.pointSize - 1, 9.0)), *painter.device());
        painter.save();
        painter.setFont(font);
        painter.setPen(toQColor(theme.Label));
        const QFontMetricsF metrics(font, painter.device());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         metrics.elidedText(title(), Qt::ElideMiddle, titleRect.width()));
        painter.restore();
    }

    const Rect& border = page.border;
    const QColor line = toQColor(theme.Interface);
    painter.fillRect(QRectF(border.origin.x, border.origin.y, border.size.width, 1), line);
    painter.fillRect(QRectF(border.origin.x, border.origin.y + border.size.height - 1, border.size.width, 1), line);

    painter.save();
    painter.translate(border.origin.x + page.table.origin.x, border.origin.y + page.table.origin.y);
    table().drawContents(&painter, QRectF(0, 0, page.table.size.width, page.table.size.height));
    painter.restore();
}

void DetailPrintView::paintPage(QPainter& painter, int, Size pageSize)
{
    paintAt(painter, pageSize.width, printedPreviewScale);
}

QSize DetailPrintView::sizeHint() const
{
    return {600, 400};
}

void DetailPrintView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QWidget::rect(), toQColor(Theme::print().Base));
    paintAt(painter, width(), devicePixelRatioF());
}

} // namespace glyphora
