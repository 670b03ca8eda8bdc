#pragma once
// The header of the font tables: it paints its own background in the colour
// the table's column manager gives it (the sections draw only their titles
// and sort arrows over it), and asks a callback for the context menu of the
// column under a right click (−1 where there is no column). Without a colour
// it looks like any header. Main thread only.

#include <QColor>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>

class QMenu;
class QStyleOptionHeader;

namespace glyphora {

class TableHeaderView : public QHeaderView {
    Q_OBJECT

public:
    // The menu for a column, or none. The provider keeps the menu.
    using MenuProvider = std::function<QMenu*(int column)>;

    explicit TableHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    void setMenuProvider(MenuProvider provider) { menuProvider_ = std::move(provider); }
    // The background colour; none for the style's own header look. A colour
    // equal to the current one asks for no repaint.
    void setBackgroundColor(std::optional<QColor> color);
    const std::optional<QColor>& backgroundColor() const { return background_; }

    // The menu the provider gives for a point in the header, or none.
    QMenu* menuAt(const QPoint& position) const;

    // An image shown centred in place of a section's title (the icon
    // columns); a null image shows the title again.
    void setSectionImage(int logicalIndex, const QImage& image);
    QImage sectionImage(int logicalIndex) const;
    void clearSectionImages();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Qt's, kept for each section while what it is measured from stays: Qt
    // measures every title again at each layout of a table that stretches a
    // column, as a list does at each letter typed into the search.
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QStyleOptionHeader sectionOption(const QRect& rect, int logicalIndex) const;

    MenuProvider menuProvider_;
    std::optional<QColor> background_;
    std::map<int, QImage> images_;
    struct ContentSize {
        QVariant sizeHint, font, decoration;
        QString text;
        QFont headerFont;
        const QStyle* style = nullptr;
        bool sortIndicator = false;
        QSize size;
    };
    mutable std::map<int, ContentSize> contentSizes_;
};

} // namespace glyphora
