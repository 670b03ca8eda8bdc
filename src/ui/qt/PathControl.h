#pragma once
// The location of a file as a row of flat buttons, one per folder from the
// root (or from a given folder) down to the file. Each button carries its
// path; double-clicking one shows it selected in the desktop's file manager.
// The control takes no keyboard focus and paints no background of its own.

#include "ui/PathComponents.h"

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
    // The path of the component under a point of this widget, if any.
    std::optional<std::string> pathAt(const QPoint& point) const;
    // Shows the component selected in the file manager; false when out of range
    // or when no file manager could be asked.
    bool reveal(std::size_t index);

signals:
    // A component was double-clicked (before it is revealed).
    void componentActivated(const QString& path);

private:
    std::vector<PathComponent> components_;
    std::vector<QToolButton*> buttons_;
    std::shared_ptr<ItemRevealing> revealer_;
};

} // namespace glyphora
