#pragma once
// The alert service as the program's components hold it: a component builds
// an Alert (texts, style, buttons, a list of lines, a "do not ask again"
// checkbox) and hands it over with an optional help link and a closure for
// the answer. The service decides where it shows: as a sheet on the
// component's window when that window is visible, else as a modal dialog.
// Everything happens on the main queue; the closure is called exactly once,
// after the alert has ended. The views' implementation is built on the
// widget toolkit; this header knows nothing of it.

#include "foundation/ProgressUpdatable.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct Alert {
    enum class Style { warning, informational, critical };

    std::string messageText;
    std::string informativeText;
    Style style = Style::warning;
    // In order; none gives the single default button.
    std::vector<std::string> buttons;
    // The button that Return presses, by position: the first when none. A
    // question whose first answer destroys something names its safe answer.
    std::optional<std::size_t> defaultButton;
    // The answer that removes or destroys something, by position: it is shown
    // as such and is never the default, whatever defaultButton says.
    std::optional<std::size_t> destructiveButton;
    // The lines of the scrolling list shown under the texts; none shows no list.
    std::optional<std::vector<std::string>> listAccessory;
    bool showsSuppressionButton = false;
};

struct AlertResponse {
    // The first button answers 1000, the second 1001, and so on.
    static constexpr int firstButton = 1000;
    static constexpr int secondButton = 1001;

    int code = firstButton;
    // Whether the "do not ask again" checkbox was ticked.
    bool suppressionChecked = false;
};

class Alerting {
public:
    virtual ~Alerting() = default;

    virtual void show(const Alert& alert, const std::optional<std::string>& help,
                      std::function<void(AlertResponse)> onResponse) = 0;
    // A progress sheet bound to a job, closed when the job is done; nothing is
    // shown when the component has no window.
    virtual void showProgress(const std::optional<std::string>& title, const std::optional<std::string>& message,
                              std::shared_ptr<ProgressUpdatable> progression) = 0;
};

} // namespace glyphora
