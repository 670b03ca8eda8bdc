#pragma once
// What one row of the variations panel shows and does, whether the row is a
// design axis of a variable font or the palettes of a colour font: its
// title, slider range and value label, the change a slider value makes to a
// preview's settings, the named positions of its menu and the CSS that its
// copy commands put on the clipboard. All of it is computed from values.

#include "parsing/FontPalette.h"
#include "parsing/FontVariation.h"
#include "preview/DisplayConfig.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class VariationViewable {
public:
    virtual ~VariationViewable() = default;

    // An axis row, and the palette row of a colour font.
    static std::shared_ptr<VariationViewable> make(FontVariation variation);
    static std::shared_ptr<VariationViewable> make(FontPalette palette);

    virtual std::string title() const = 0;
    virtual std::optional<std::string> subtitle() const = 0;
    virtual double minValue() const = 0;
    virtual double maxValue() const = 0;
    virtual bool isHidden() const = 0;
    // The label of a slider value, with as many decimals as the range needs.
    virtual std::string valueText(double value) const = 0;
    // How many hover previews the row spreads across its range.
    virtual std::int64_t previewCount() const = 0;
    // How far one press of an arrow key moves the value: a hundredth of an
    // axis's range; one palette to the next.
    virtual double keyStep() const = 0;

    // Makes `config` show the row's value: an axis setting (in place of the
    // axis's earlier one) with the axis's sample text, or a palette choice.
    virtual void configure(DisplayConfig& config, double value) const = 0;

    struct CSS {
        std::optional<std::string> menuTitle;
        std::optional<std::string> text;
        friend bool operator==(const CSS&, const CSS&) = default;
    };
    // The row's own copy command for the value's label. `familyName` is the
    // family name of the font shown, as its metadata reports it.
    virtual CSS css(std::string_view valueText, std::string_view familyName) const = 0;
    // The row's share of the copy-all command, by CSS property.
    virtual void addCSS(std::map<std::string, std::string>& properties, std::string_view valueText,
                        std::string_view familyName) const = 0;

    // The named positions of the row's menu, by value ascending.
    virtual std::vector<FontVariation::CombinedInstance> instances() const = 0;
    // The label of a menu entry that lets the axis follow the preview's size.
    virtual std::optional<std::string> automaticInstanceName() const = 0;

    // The copy-all text of the properties the rows added: one line per
    // property in the map's order ("@..." keys: key, a space and the text;
    // others: "key: text;"), joined by line feeds.
    static std::string copyAllText(const std::map<std::string, std::string>& properties);
};

} // namespace glyphora
