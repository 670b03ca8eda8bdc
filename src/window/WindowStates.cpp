#include "window/WindowStates.h"

#include <algorithm>

namespace glyphora {

bool isApplicationHidden(const std::vector<WindowState>& windows)
{
    return std::none_of(windows.begin(), windows.end(),
                        [](const WindowState& window) { return window.visible && !window.minimized; });
}

bool isLastWindowCloseUnexpected(bool applicationHidden, const std::vector<WindowState>& windows)
{
    if (applicationHidden)
        return true;
    return std::any_of(windows.begin(), windows.end(), [](const WindowState& window) {
        return (window.visible || window.minimized) && !window.isPanel && !window.isStatusLevel;
    });
}

std::string describeWindow(const WindowState& window)
{
    return window.identifier + " vis:" + (window.visible ? "true" : "false") +
           " min:" + (window.minimized ? "true" : "false") + " screen:" + window.screenName.value_or("-");
}

LogItems describeApplicationState(bool applicationHidden, const std::vector<std::string>& screenNames,
                                  const std::vector<WindowState>& windows)
{
    std::vector<std::string> descriptions;
    for (const WindowState& window : windows)
        if (!window.isPanel)
            descriptions.push_back(describeWindow(window));
    return LogItems{std::string("hid:") + (applicationHidden ? "true" : "false"),
                    "screens: " + LogItem(screenNames).description(), LogItem(descriptions)};
}

} // namespace glyphora
