#pragma once
// The styles menu of one candidate family: its fonts in style order (wider
// first, then lighter, then more upright, then by style name, then by the
// style-ordering value; equal ones keep their order), the shown font checked
// and placed under the pointer. Resting on a row or choosing it shows that
// font at once; closing without a choice calls onDismiss, with which the
// caller puts back what was shown before. Main thread only.

#include "pairing/DropDownMenu.h"
#include "storage/ManagedFont.h"

#include <functional>

namespace glyphora {

class FontSelectorMenu final : public DropDownMenuProviding {
public:
    struct Font {
        std::string id;
        std::string name;
        std::string toolTip;
    };

    // `localizedStyleNames` as the preference "localizeFontStyleNames" says.
    FontSelectorMenu(std::vector<ManagedFont> fonts, std::optional<std::string> originalFont,
                     std::function<void(const std::string&)> onShow, std::function<void()> onDismiss,
                     bool localizedStyleNames);

    const std::vector<Font>& fonts() const { return fonts_; }

    std::vector<DropDownMenuItem> items() const override;
    std::optional<std::size_t> initialItem() const override;
    void highlight(std::size_t index) override;
    void choose(std::size_t index) override;
    void dismiss() override;

    // The families' style order, shared with style stepping.
    static void sortByStyle(std::vector<ManagedFont>& fonts);

private:
    std::vector<Font> fonts_;
    std::optional<std::string> originalFont_;
    std::function<void(const std::string&)> onShow_;
    std::function<void()> onDismiss_;
};

} // namespace glyphora
