#include "detail/qt/InformationTable.h"

#include "detail/InfoLinks.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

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
      rows_(std::move(rows))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    applyTheme(Theme::current());
    rebuild();
}

void InformationTable::setSpacing(int horizontal, int vertical)
{
    horizontalSpacing_ = horizontal;
    verticalSpacing_ = vertical;
    updateGeometry();
    layoutRows(width(), true);
}

int InformationTable::layoutRows(int width, bool place) const
{
    const bool leftToRight = layoutDirection() == Qt::LeftToRight;
    const int keyWidth = keyColumnWidth_;
    const int valueWidth = std::max(1, width - keyWidth - horizontalSpacing_);
    int y = 0;
    for (std::size_t i = 0; i < keys_.size() && i < values_.size(); ++i) {
        QLabel* key = keys_[i];
        QLabel* value = values_[i];
        const int keyHeight = key->sizeHint().height();
        const int valueHeight = std::max(value->heightForWidth(valueWidth), value->minimumSizeHint().height());
        const int rowHeight = std::max(keyHeight, valueHeight);
        if (place) {
            const int keyX = leftToRight ? 0 : width - keyWidth;
            const int valueX = leftToRight ? keyWidth + horizontalSpacing_ : 0;
            key->setGeometry(keyX, y, keyWidth, keyHeight);
            value->setGeometry(valueX, y, valueWidth, valueHeight);
        }
        y += rowHeight + (i + 1 < keys_.size() ? verticalSpacing_ : 0);
    }
    return y;
}

int InformationTable::heightForWidth(int width) const { return layoutRows(width, false); }

QSize InformationTable::sizeHint() const
{
    const int w = std::max(width(), 400);
    return {w, heightForWidth(w)};
}

QSize InformationTable::minimumSizeHint() const { return {keyColumnWidth_ + horizontalSpacing_ + 20, 0}; }

void InformationTable::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutRows(width(), true);
}

bool InformationTable::event(QEvent* event)
{
    // A label changed (its font on polish, its text): the rows move and the
    // view around the table hears of the new height.
    if (event->type() == QEvent::LayoutRequest) {
        layoutRows(width(), true);
        updateGeometry();
    }
    return QWidget::event(event);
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
        key->show();
        value->show();
        keys_.push_back(key);
        values_.push_back(value);
    }
    if (!rows_.empty())
        keyColumnWidth_ = widest + 5;
    colorLabels();
    layoutRows(width(), true);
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
    // Escape first ends the selection in a value (the table takes the focus
    // back, so that the keys still reach the pane); with nothing to end (the
    // table itself holding the focus), it goes on to the pane, which goes back.
    if (event->key() == Qt::Key_Escape) {
        if (QWidget* focused = QApplication::focusWidget(); focused && focused != this && isAncestorOf(focused)) {
            focused->clearFocus();
            setFocus(Qt::OtherFocusReason);
            event->accept();
            return;
        }
        event->ignore();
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
