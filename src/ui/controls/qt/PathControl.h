#pragma once
// The location of a file as a row of flat buttons, one per folder from the
// root (or from a given folder) down to the file; when the control is too
// narrow for all of them, the leading folders are left out, so that the
// names shown stay whole. Each button carries its
// path; double-clicking one shows it selected in the desktop's file manager.
// A click gives the control no keyboard focus, and it paints no background
// of its own. Given the focus by its owner, it has a current component:
// the arrows move it, Return (or the menu key) asks for that component's
// menu, as a right click on it does.

#include "ui/controls/PathComponents.h"

#include <QWidget>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QToolButton;

namespace glyphora {

class ItemRevealing;

class PathControl : public QWidget {
    Q_OBJECT
public:
    PathControl(const std::filesystem::path& file, const std::optional<std::string>& relativePath,
                std::shared_ptr<ItemRevealing> revealer, QWidget* parent = nullptr);

    const std::vector<PathComponent>& components() const noexcept { return components_; }
    // The button of each component, in order.
    const std::vector<QToolButton*>& buttons() const noexcept { return buttons_; }
    // The separator before each component (none before the first): a chevron
    // in the hint colour pointing the way the path reads.
    const std::vector<QWidget*>& separators() const noexcept { return separators_; }
    static QString separatorText(Qt::LayoutDirection direction);
    // The first component shown; those before it are left out for want of room.
    std::size_t firstShownIndex() const noexcept { return firstShown_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The path of the component under a point of this widget, if any.
    std::optional<std::string> pathAt(const QPoint& point) const;
    // Shows the component selected in the file manager; false when out of range
    // or when no file manager could be asked.
    bool reveal(std::size_t index);

    // The component the keys act on; none (-1) until the control has the
    // focus, then the last one unless another was chosen.
    int currentIndex() const noexcept { return current_; }
    void setCurrentIndex(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

signals:
    // A component was double-clicked (before it is revealed).
    void componentActivated(const QString& path);

private:
    // The width a component takes in the row, with the separator after it.
    int componentWidth(std::size_t index) const;
    void fitComponents();
    void updateSeparators();

    std::vector<PathComponent> components_;
    std::vector<QToolButton*> buttons_;
    // The separator before each component; none before the first.
    std::vector<QWidget*> separators_;
    std::size_t firstShown_ = 0;
    std::shared_ptr<ItemRevealing> revealer_;
    int current_ = -1;
};

} // namespace glyphora
