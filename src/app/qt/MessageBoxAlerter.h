#pragma once
// Alerts as QMessageBox: window-modal on the window the resolver names, or
// application-modal when it names none. Shown with open(), so the caller's
// stack goes on; the answer comes when the box closes: the first button is
// 1000, the second 1001, and so on. With two buttons or more, Escape chooses
// the last (the launch alerts' "Quit"). Main thread only.

#include "foundation/Alerting.h"

#include <functional>

class QWidget;

namespace glyphora {

class MessageBoxAlerter final : public Alerting {
public:
    // The window the alerts belong to; none for application-modal alerts.
    using WindowResolver = std::function<QWidget*()>;

    explicit MessageBoxAlerter(WindowResolver window = nullptr);

    void show(const Alert& alert, const std::optional<std::string>& help,
              std::function<void(AlertResponse)> onResponse) override;
    // Progress sheets come with the control kit's progress views; until then
    // a job's progress is shown by nothing.
    void showProgress(const std::optional<std::string>& title, const std::optional<std::string>& message,
                      std::shared_ptr<ProgressUpdatable> progression) override;

private:
    WindowResolver window_;
};

} // namespace glyphora
