#pragma once
// A horizontal rule across a settings pane, 8 below it and 8 above it (none
// above when collapsed, so that it sits right under the row before).

#include <QWidget>

class QFrame;

namespace glyphora::Settings {

class Divider final : public QWidget {
    Q_OBJECT
public:
    explicit Divider(bool collapseTopMargin, QWidget* parent = nullptr);
    QFrame* line() const { return line_; }

private:
    QFrame* line_ = nullptr;
};

} // namespace glyphora::Settings
