#pragma once
// The support tools' mode, in place of the library's coordinator: the
// library is not opened, files handed to the program are not imported, and
// the program ends at once when asked. Main thread only.

#include "app/AppManager.h"
#include "window/MainWindowPresenting.h"

#include <memory>

namespace glyphora {

class SupportToolsCoordinator final : public AppManager {
public:
    // window: the support tools window; none where the views are not present.
    explicit SupportToolsCoordinator(std::shared_ptr<MainWindowPresenting> window);

    bool isMainApp() const override { return false; }
    void start() override {}
    void showMainWindow() override;
    TerminateReply shouldAppTerminate(std::function<void()> terminate) override;
    // Opens nothing: ends the access that came with files nobody holds.
    void open(const std::vector<std::filesystem::path>& urls, const std::optional<Tag>& tag) override;

private:
    std::shared_ptr<MainWindowPresenting> window_;
};

} // namespace glyphora
