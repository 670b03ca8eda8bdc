#pragma once
// The key and value table of a font's facts: keys in a column fitted to the
// widest key, values wrapped to the rest of the width and selectable for
// copying. Values are escaped HTML with anchors over the links our scanner
// finds (InfoLinks); a click opens only web and mail addresses. The table has
// no scroll view and no row selection: it grows to the height of its rows and
// the view around it scrolls. Escape ends a selection. Main thread only.

#include "detail/InformationRow.h"

#include <QColor>
#include <QFont>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

namespace glyphora {

struct Theme;

class InformationTable : public QWidget {
    Q_OBJECT
public:
    explicit InformationTable(std::vector<InformationRow> rows = {}, QWidget* parent = nullptr);

    const std::vector<InformationRow>& rows() const { return rows_; }
    void setRows(std::vector<InformationRow> rows);

    // Replace before setting rows (the printed page uses smaller fonts).
    QFont valueFont;
    QFont keyFont;
    void setSpacing(int horizontal, int vertical);
    void applyTheme(const Theme& theme);

    // Opens an address a link allows; the desktop's handler by default.
    std::function<void(const QUrl&)> openLink;
    // Handles a clicked link's text: opens it when it is a web or mail address.
    void activateLink(const QString& linkText);

    QLabel* keyLabel(int row) const;
    QLabel* valueLabel(int row) const;
    int keyColumnWidth() const { return keyColumnWidth_; }

    // Each row as tall as its wrapped value at the width: the table lays its
    // rows out itself, so that a long value (a list of a hundred languages)
    // is never cut short of its last line.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void rebuild();
    void colorLabels();
    // Places the rows for the width; answers their total height.
    int layoutRows(int width, bool place) const;

    std::vector<InformationRow> rows_;
    int horizontalSpacing_ = 5;
    int verticalSpacing_ = 6;
    std::vector<QLabel*> keys_;
    std::vector<QLabel*> values_;
    int keyColumnWidth_ = 25;
    QColor keyColor_;
    QColor valueColor_;
    QColor linkColor_;
};

} // namespace glyphora
