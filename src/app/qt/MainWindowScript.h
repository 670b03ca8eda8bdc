#pragma once
// The main window as the scripted interface driver plays it: the overview's
// grid while the overview is the top screen, the detail screen on top, and
// the navigation stack. Every step checks afresh what the window shows now;
// a step whose view is gone does nothing. Main thread only.

#include "app/UIController.h"

#include <memory>

namespace glyphora {

class MainStorage;
class OverviewCoordinator;
class OverviewGridController;
class Router;

class MainWindowScript final : public ScriptedWindow {
public:
    // All held weakly: the program owns them.
    MainWindowScript(std::weak_ptr<Router> router, std::weak_ptr<OverviewCoordinator> overview,
                     std::weak_ptr<MainStorage> storage);

    bool hasGrid() const override;
    std::int64_t gridIndex(const std::string& sortName) const override;
    void scroll(std::int64_t index, double remainder, double seconds, std::function<void()> done) override;
    void select(std::int64_t index) override;
    void show(std::int64_t index, std::optional<DetailTab> tab) override;
    bool showDetail(DetailTab tab) override;
    void back() override;

private:
    // The overview's grid when the overview is the only screen; none otherwise.
    OverviewGridController* grid() const;

    std::weak_ptr<Router> router_;
    std::weak_ptr<OverviewCoordinator> overview_;
    std::weak_ptr<MainStorage> storage_;
};

} // namespace glyphora
