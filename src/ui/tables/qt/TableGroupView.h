#pragma once
// A table's group header row: its title (the header label style) and an
// optional supplement after it in the theme's Action colour, on the row's
// bottom margin, over a line in the theme's Interface colour 3 above the
// bottom edge (ui/tables/GroupHeaderLayout). Texts are plain text. Main thread only.

#include <QWidget>

#include <optional>

namespace glyphora {

class Label;

class TableGroupView : public QWidget {
public:
    explicit TableGroupView(QWidget* parent = nullptr);

    Label* titleLabel() const { return title_; }
    void setTitle(const QString& title);
    // Shown after the title; none removes it.
    const std::optional<QString>& supplement() const { return supplement_; }
    virtual void setSupplement(const std::optional<QString>& supplement);
    // Made on first use.
    Label* supplementView();

    // Line and supplement colours, the title's variant again.
    virtual void applySkin();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    // Places the texts; subclasses place their own parts after calling it.
    virtual void layoutParts();

private:
    Label* title_;
    Label* supplementView_ = nullptr;
    std::optional<QString> supplement_;
};

} // namespace glyphora
