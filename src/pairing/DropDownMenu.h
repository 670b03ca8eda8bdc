#pragma once
// A menu that a click opens next to a view, handed around as a value: its
// rows, the row to put under the pointer when it opens (none: the view
// places the menu itself), and what highlighting, choosing and closing
// without a choice do. The views turn it into a popup menu. Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct DropDownMenuItem {
    std::string title;
    std::string toolTip;
    bool checked = false;
    bool enabled = true;
};

class DropDownMenuProviding {
public:
    virtual ~DropDownMenuProviding() = default;
    virtual std::vector<DropDownMenuItem> items() const = 0;
    virtual std::optional<std::size_t> initialItem() const = 0;
    // The pointer rests on a row.
    virtual void highlight(std::size_t index) { (void)index; }
    virtual void choose(std::size_t index) = 0;
    // The menu closed without a choice.
    virtual void dismiss() {}
};

} // namespace glyphora
