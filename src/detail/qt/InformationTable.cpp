#include "detail/qt/InformationTable.h"

#include "detail/InfoLinks.h"
#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace glyphora {

namespace {

QFont infoFont(int points, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPointSize(points);
    font.setWeight(weight);
    return font;
}

} // namespace

InformationTable::InformationTable(std::vector<InformationRow> rows, QWidget* parent)
    : QWidget(parent), valueFont(infoFont(13, QFont::Normal)), keyFont(infoFont(12, QFont::Medium)),
      rows_(std::move(rows)), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    setSpacing(5, 6);
    grid_->setColumnStretch(1, 1);
    openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    applyTheme(Theme::current());
    rebuild();
}

void InformationTable::setSpacing(int horizontal, int vertical)
{
    grid_->setHorizontalSpacing(horizontal);
    grid_->setVerticalSpacing(vertical);
}

void InformationTable::setRows(std::vector<InformationRow> rows)
{
    rows_ = std::move(rows);
    rebuild();
}

QLabel* InformationTable::keyLabel(int row) const
{
    return row >= 0 && row < int(keys_.size()) ? keys_[std::size_t(row)] : nullptr;
}

QLabel* InformationTable::valueLabel(int row) const
{
    return row >= 0 && row < int(values_.size()) ? values_[std::size_t(row)] : nullptr;
}

void InformationTable::rebuild()
{
    for (QLabel* label : keys_)
        delete label;
    for (QLabel* label : values_)
        delete label;
    keys_.clear();
    values_.clear();
    // The keys sit lower by the difference of the two fonts, so that their
    // baselines meet the first line of the value.
    const int topOffset = std::max(0, QFontInfo(valueFont).pixelSize() - QFontInfo(keyFont).pixelSize());
    int widest = 20;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const InformationRow& row = rows_[i];
        auto* key = new QLabel(this);
        key->setTextFormat(Qt::PlainText);
        key->setText(QString::fromStdString(row.key));
        key->setFont(keyFont);
        key->setAlignment((layoutDirection() == Qt::LeftToRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        key->setContentsMargins(0, topOffset, 0, 0);
        key->setWordWrap(false);
        widest = std::max(widest, key->sizeHint().width());
        auto* value = new QLabel(this);
        // Escaped by linkedHtml: the font's text never becomes markup.
        value->setTextFormat(Qt::RichText);
        value->setText(QString::fromStdString(linkedHtml(row.value, valueLinks(row.value))));
        value->setFont(valueFont);
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                       Qt::LinksAccessibleByMouse);
        value->setOpenExternalLinks(false);
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        connect(value, &QLabel::linkActivated, this, &InformationTable::activateLink);
        grid_->addWidget(key, int(i), 0);
        grid_->addWidget(value, int(i), 1);
        key->show();
        value->show();
        keys_.push_back(key);
        values_.push_back(value);
    }
    if (!rows_.empty()) {
        keyColumnWidth_ = widest + 5;
        grid_->setColumnMinimumWidth(0, keyColumnWidth_);
    }
    colorLabels();
    updateGeometry();
}

void InformationTable::applyTheme(const Theme& theme)
{
    keyColor_ = toQColor(theme.Label);
    valueColor_ = toQColor(theme.Action);
    linkColor_ = toQColor(theme.Primary);
    colorLabels();
}

void InformationTable::colorLabels()
{
    QPalette keyPalette = palette();
    keyPalette.setColor(QPalette::WindowText, keyColor_);
    QPalette valuePalette = palette();
    valuePalette.setColor(QPalette::WindowText, valueColor_);
    valuePalette.setColor(QPalette::Link, linkColor_);
    for (QLabel* key : keys_)
        key->setPalette(keyPalette);
    for (QLabel* value : values_)
        value->setPalette(valuePalette);
}

void InformationTable::activateLink(const QString& linkText)
{
    const auto url = openableUrl(linkText.toStdString());
    if (url && openLink)
        openLink(QUrl(QString::fromStdString(*url), QUrl::StrictMode));
}

void InformationTable::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
            focused->clearFocus();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InformationTable::mousePressEvent(QMouseEvent* event)
{
    // Rows are never selected by a click on the table itself.
    event->accept();
}

} // namespace glyphora
