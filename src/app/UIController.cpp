#include "app/UIController.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchWorkItem.h"

#include <sstream>

namespace glyphora {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

const char* tabName(DetailTab tab)
{
    switch (tab) {
    case DetailTab::familyPreview:
        return "familyPreview";
    case DetailTab::familyList:
        return "familyList";
    case DetailTab::characters:
        return "characters";
    case DetailTab::text:
        return "text";
    case DetailTab::features:
        return "features";
    case DetailTab::variations:
        return "variations";
    case DetailTab::info:
        return "info";
    }
    return "?";
}

std::string refText(const UIController::FontRef& ref)
{
    if (const auto* index = std::get_if<UIController::Index>(&ref))
        return "index(" + std::to_string(index->index) + ")";
    const auto& name = std::get<UIController::Name>(ref);
    return "name(" + name.name + ", " + std::to_string(name.offset) + ")";
}

} // namespace

UIController::UIController(std::shared_ptr<ScriptedWindow> window, std::shared_ptr<TimedQueue> queue)
    : window_(std::move(window)), queue_(std::move(queue))
{
}

std::vector<UIController::Action> UIController::script()
{
    return {
        Scroll{Index{0}, 0, 0},
        Wait{0.5},
        Scroll{Name{"alfons slab", 0}, 0, 2},
        Wait{0.5},
        Scroll{Name{"yrsa", 0}, -2, 4},
        Wait{1},
        Select{Name{"yrsa", -4}},
        Wait{0.3},
        Select{Name{"yrsa", -2}},
        Wait{0.3},
        Select{Name{"yrsa", 0}},
        Wait{1},
        Show{Name{"yrsa", 0}, DetailTab::familyPreview},
        Wait{2.5},
        ShowDetail{DetailTab::familyList},
        Wait{2},
        ShowDetail{DetailTab::characters},
        Wait{2},
        ShowDetail{DetailTab::text},
        Wait{2},
        Back{},
        Wait{1},
        Scroll{Index{0}, 0, 4},
    };
}

std::int64_t UIController::resolve(const FontRef& ref) const
{
    if (const auto* index = std::get_if<Index>(&ref))
        return index->index;
    const auto& name = std::get<Name>(ref);
    const std::int64_t base = window_ && window_->hasGrid() ? window_->gridIndex(name.name) : 0;
    return base + name.offset;
}

std::string UIController::describe(const Action& action)
{
    return std::visit(Overloaded{
                          [](const Scroll& a) {
                              std::ostringstream text;
                              text << "scroll(" << refText(a.to) << ", " << a.remainder << ", " << a.duration << ")";
                              return text.str();
                          },
                          [](const Select& a) { return "select(" + refText(a.font) + ")"; },
                          [](const Wait& a) {
                              std::ostringstream text;
                              text << "wait(" << a.duration << ")";
                              return text.str();
                          },
                          [](const Show& a) {
                              return "show(" + refText(a.font) + ", " + (a.tab ? tabName(*a.tab) : "none") + ")";
                          },
                          [](const ShowDetail& a) { return std::string("showDetail(") + tabName(a.tab) + ")"; },
                          [](const Back&) { return std::string("back"); },
                      },
                      action);
}

void UIController::perform(const Action& action, std::function<void()> completion)
{
    Support::logger().debug({"Automate", describe(action)});
    auto done = [completion = std::move(completion)] {
        if (completion)
            completion();
    };
    std::visit(Overloaded{
                   [&](const Scroll& a) {
                       // Without a grid the scroll is an empty animation: it only completes.
                       window_->scroll(resolve(a.to), a.remainder, a.duration, done);
                   },
                   [&](const Select& a) {
                       if (window_->hasGrid())
                           window_->select(resolve(a.font));
                       done();
                   },
                   [&](const Wait& a) {
                       queue_->asyncAfter(TimedQueue::Interval(a.duration), std::make_shared<DispatchWorkItem>(done));
                   },
                   [&](const Show& a) {
                       if (window_->hasGrid())
                           window_->show(resolve(a.font), a.tab);
                       done();
                   },
                   [&](const ShowDetail& a) {
                       window_->showDetail(a.tab);
                       done();
                   },
                   [&](const Back&) {
                       window_->back();
                       done();
                   },
               },
               action);
}

namespace {

struct ScriptRun {
    std::shared_ptr<UIController> controller;
    std::vector<UIController::Action> script;
    std::int64_t counter = -1;
    std::function<void(std::int64_t)> onStep;
};

// Each step's completion holds the run; after the last step nothing does.
void runNextStep(const std::shared_ptr<ScriptRun>& run)
{
    ++run->counter;
    if (run->onStep)
        run->onStep(run->counter);
    if (run->counter >= static_cast<std::int64_t>(run->script.size()))
        return;
    const auto& action = run->script[static_cast<std::size_t>(run->counter)];
    run->controller->perform(action, [run] { runNextStep(run); });
}

} // namespace

void UIController::run(std::shared_ptr<UIController> controller, std::vector<Action> script,
                       std::function<void(std::int64_t counter)> onStep)
{
    runNextStep(std::make_shared<ScriptRun>(ScriptRun{std::move(controller), std::move(script), -1, std::move(onStep)}));
}

} // namespace glyphora
