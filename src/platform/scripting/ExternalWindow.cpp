#include "platform/scripting/ExternalWindow.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace glyphora {

namespace {

std::optional<std::int32_t> int32Entry(const nlohmann::json& info, const char* key)
{
    const auto found = info.find(key);
    if (found == info.end() || !found->is_number_integer())
        return std::nullopt;
    const auto value = found->get<std::int64_t>();
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> numberEntry(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    return found->get<double>();
}

} // namespace

std::optional<ExternalWindow> ExternalWindow::fromInfo(const nlohmann::json& info)
{
    if (!info.is_object())
        return std::nullopt;
    ExternalWindow window;
    // Read in the order number, bounds, pid, layer, owner.
    const auto number = numberEntry(info, "windowNumber");
    if (!number || *number < static_cast<double>(std::numeric_limits<std::int64_t>::min()) ||
        *number >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    window.windowNumber = static_cast<std::int64_t>(*number);

    const auto bounds = info.find("bounds");
    if (bounds == info.end() || !bounds->is_object())
        return std::nullopt;
    const auto x = numberEntry(*bounds, "X");
    const auto y = numberEntry(*bounds, "Y");
    const auto width = numberEntry(*bounds, "Width");
    const auto height = numberEntry(*bounds, "Height");
    if (!x || !y || !width || !height)
        return std::nullopt;
    window.frame = {{*x, *y}, {*width, *height}};

    const auto pid = int32Entry(info, "pid");
    const auto layer = int32Entry(info, "layer");
    if (!pid || !layer)
        return std::nullopt;
    window.pid = *pid;
    window.layer = *layer;

    if (const auto owner = info.find("ownerName"); owner != info.end() && owner->is_string())
        window.owner = owner->get<std::string>();
    return window;
}

std::vector<ExternalWindow> WindowListSource::all(bool aboveMainWindow)
{
    std::vector<ExternalWindow> windows;
    for (const nlohmann::json& info : windowInfos(aboveMainWindow))
        if (auto window = ExternalWindow::fromInfo(info))
            windows.push_back(std::move(*window));
    return windows;
}

} // namespace glyphora
