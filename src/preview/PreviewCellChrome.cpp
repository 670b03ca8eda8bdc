#include "preview/PreviewCellChrome.h"

#include <cmath>

namespace glyphora {

namespace {

using Highlight = CellConfig::Highlight;
using Selection = CellConfig::Selection;
using HoverPart = PreviewCellChrome::HoverPart;

SRGBColor clear(const Theme& theme)
{
    SRGBColor color = theme.Base;
    color.alpha = 0;
    return color;
}

bool overCell(HoverPart hover)
{
    return hover == HoverPart::preview || hover == HoverPart::action;
}

} // namespace

SRGBColor PreviewCellChrome::borderColor(const State& state, const Theme& theme)
{
    switch (state.highlight) {
    case Highlight::primaryFlash:
        return theme.Primary;
    case Highlight::secondaryFlash:
        return theme.Secondary;
    case Highlight::regular:
        return theme.Highlight;
    case Highlight::none:
        break;
    }
    if (state.selection == Selection::none) {
        if (!overCell(state.hover))
            return state.alwaysShowBorder ? theme.PreviewBorder : theme.PreviewBackground;
        return state.isMouseDown ? theme.InterfacePressed : theme.Interface;
    }
    if (overCell(state.hover) && state.isMouseDown)
        return theme.PrimaryPressed;
    // A selected cell's border stands out from the cell and the grid in every
    // theme (the theme's selection colour), which the light accent does not.
    return state.selection == Selection::dimmed ? theme.PrimaryDim : theme.Selection;
}

double PreviewCellChrome::borderWidth(const State& state, double deviceScale)
{
    double width = state.selection == Selection::none ? 1 : 1.5;
    if (state.highlight == Highlight::primaryFlash || state.highlight == Highlight::secondaryFlash)
        width = 2;
    const double scale = deviceScale > 0 ? deviceScale : 1;
    return std::floor(width * scale) / scale;
}

PreviewCellChrome::ActionColors PreviewCellChrome::actionColors(const State& state, bool actionIsActive,
                                                                const Theme& theme)
{
    if (state.highlight != Highlight::none) {
        if (!actionIsActive)
            return {clear(theme), clear(theme)};
        switch (state.highlight) {
        case Highlight::regular:
            return {theme.Highlight, theme.HighlightDim};
        case Highlight::primaryFlash:
            return {theme.Primary, theme.PrimaryDim};
        default:
            return {theme.Secondary, theme.SecondaryDim};
        }
    }
    switch (state.hover) {
    case HoverPart::action:
        if (actionIsActive)
            return {theme.PreviewBackground, state.isMouseDown ? theme.PrimaryPressed : theme.Primary};
        return {state.isMouseDown ? theme.ActionPressed : theme.Action,
                state.isMouseDown ? theme.InterfacePressed : theme.Interface};
    case HoverPart::preview:
    case HoverPart::activation:
        return actionIsActive ? ActionColors{theme.Primary, theme.PrimaryDim}
                              : ActionColors{theme.LabelAction, clear(theme)};
    case HoverPart::none:
        break;
    }
    return actionIsActive ? ActionColors{theme.Primary, theme.PrimaryDim} : ActionColors{clear(theme), clear(theme)};
}

PreviewCellChrome::ActivationLook PreviewCellChrome::activationLook(const CellConfig::Activation& activation,
                                                                    const State& state, bool animated, bool shiftHeld,
                                                                    const Theme& theme)
{
    using Kind = CellConfig::Activation::Kind;
    const bool highContrast = theme.isHighContrast;
    const std::string image = activation.image(highContrast);
    const bool hovered = animated && state.hover == HoverPart::activation;
    const bool shift = animated && shiftHeld;
    const SRGBColor hoverColor = animated && state.isMouseDown ? theme.ActionPressed : theme.Action;
    const std::string deactivate = highContrast ? "activatedMinusTemplate" : "minusMiniTemplate";
    const std::string activate = highContrast ? "activatedFullTemplate" : "activatedMiniTemplate";

    switch (activation.kind) {
    case Kind::hidden:
        return {image, clear(theme)};
    case Kind::isProtected:
        return {image, theme.Primary};
    case Kind::unknown:
        return {image, theme.LabelAction};
    case Kind::full:
        if (hovered)
            return {deactivate, hoverColor};
        return {image, activation.alternate ? theme.Secondary : theme.Primary};
    case Kind::half:
        if (hovered)
            return {shift ? deactivate : activate, hoverColor};
        return {image, activation.alternate ? theme.Secondary : theme.Primary};
    case Kind::none:
        if (hovered)
            return {shift ? deactivate : activate, hoverColor};
        return {image, theme.LabelAction};
    }
    return {image, theme.LabelAction};
}

} // namespace glyphora
