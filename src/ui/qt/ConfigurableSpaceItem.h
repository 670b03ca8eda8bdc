#pragma once
// A toolbar item that only reserves space: an empty widget whose width
// lies between a smallest and a largest width, both 1 until its owner sets
// them. Put it into a toolbar with QToolBar::addWidget.

#include <QWidget>

namespace glyphora {

class ConfigurableSpaceItem : public QWidget {
public:
    explicit ConfigurableSpaceItem(const QString& identifier, QWidget* parent = nullptr);

    QString identifier() const { return objectName(); }
    int minWidth() const { return minimumWidth(); }
    int maxWidth() const { return maximumWidth(); }
    void setMinWidth(int width);
    void setMaxWidth(int width);

    QSize sizeHint() const override;
};

} // namespace glyphora
