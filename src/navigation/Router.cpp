#include "navigation/Router.h"

#include "foundation/Logger.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace glyphora {

namespace {

// The route's class, as the log names it.
std::string typeName(const Routable& route)
{
    const char* mangled = typeid(route).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

} // namespace

std::string RouteEvent::description() const
{
    switch (kind_) {
    case Kind::didReveal:
        return "didReveal(from: " + from_ + ")";
    case Kind::willAppear:
        return "willAppear";
    case Kind::didAppear:
        return "didAppear";
    case Kind::willHide:
        return "willHide";
    case Kind::willRemove:
        return "willRemove";
    case Kind::willDisappear:
        return "willDisappear";
    case Kind::didDisappear:
        return "didDisappear";
    }
    return {};
}

bool Router::makeRoute(const std::shared_ptr<Routable>& route)
{
    if (!delegate_)
        return false;
    delegate_->routeStage().addRoute(*route);
    stack_.push_back(route);
    return true;
}

void Router::drop(const std::shared_ptr<Routable>& route)
{
    route->routeDidChange(RouteEvent::willRemove());
    route->routeDidChange(RouteEvent::willDisappear());
    route->routeDidChange(RouteEvent::didDisappear());
    if (delegate_)
        delegate_->routeStage().removeRoute(*route);
}

void Router::push(std::shared_ptr<Routable> route, Completion completion)
{
    if (!route)
        return;
    Logger::info({"Pushing", typeName(*route)});
    const std::shared_ptr<Routable> covered = top();
    if (!makeRoute(route)) {
        if (completion)
            completion();
        return;
    }
    focus();
    delegate_->routerDidChange(*route, RouteTransition::push);

    if (!covered) {
        delegate_->routeStage().showRoute(*route);
        route->routeDidChange(RouteEvent::willAppear());
        route->routeDidChange(RouteEvent::didAppear());
        if (completion)
            completion();
        return;
    }
    PushTransitionSteps steps;
    steps.willHide = [covered] { covered->routeDidChange(RouteEvent::willHide()); };
    steps.willAppear = [route] { route->routeDidChange(RouteEvent::willAppear()); };
    steps.finished = [route, completion = std::move(completion)] {
        route->routeDidChange(RouteEvent::didAppear());
        if (completion)
            completion();
    };
    delegate_->routeStage().pushTransition(*covered, *route, std::move(steps));
}

void Router::pop(const Predicate& until, bool shouldFocus, Completion completion)
{
    const auto finish = [&completion] {
        if (completion)
            completion();
    };
    if (until && !stack_.empty() && until(*stack_.back())) {
        if (shouldFocus)
            focus();
        finish();
        return;
    }
    if (stack_.size() < 2) {
        finish();
        return;
    }

    // The target is found before anything is removed: a predicate that no
    // route satisfies leaves the stack as it was (the root is never popped).
    std::size_t target = stack_.size() - 2;
    if (until) {
        bool found = false;
        for (std::size_t index = stack_.size() - 1; index-- > 0;) {
            if (until(*stack_[index])) {
                target = index;
                found = true;
                break;
            }
        }
        if (!found) {
            Logger::error({"Could not find hierarchy to pop"});
            finish();
            return;
        }
    }

    const std::shared_ptr<Routable> leaving = stack_.back();
    stack_.pop_back();
    while (stack_.size() > target + 1) {
        const std::shared_ptr<Routable> dropped = stack_.back();
        stack_.pop_back();
        drop(dropped);
    }
    const std::shared_ptr<Routable> revealed = stack_.back();

    Logger::info({"Popping", typeName(*leaving)});
    if (delegate_)
        delegate_->routerDidChange(*revealed, RouteTransition::pop);
    if (shouldFocus)
        focus();

    PopTransitionSteps steps;
    steps.reveal = [leaving, revealed] {
        leaving->routeDidChange(RouteEvent::willRemove());
        revealed->routeDidChange(RouteEvent::didReveal(leaving->routeName()));
    };
    steps.willDisappear = [leaving] { leaving->routeDidChange(RouteEvent::willDisappear()); };
    steps.didDisappear = [leaving] { leaving->routeDidChange(RouteEvent::didDisappear()); };
    steps.finished = std::move(completion);
    if (delegate_) {
        delegate_->routeStage().popTransition(*leaving, *revealed, std::move(steps));
        return;
    }
    // No stage any more: the screens still hear of the pop, in order.
    steps.reveal();
    steps.willDisappear();
    steps.didDisappear();
    if (steps.finished)
        steps.finished();
}

void Router::pop(const Routable& route)
{
    std::size_t index = 0;
    while (index < stack_.size() && stack_[index].get() != &route)
        ++index;
    if (index == 0 || index == stack_.size())
        return;
    const Routable* below = stack_[index - 1].get();
    pop([below](const Routable& candidate) { return &candidate == below; }, true);
}

void Router::replace(std::shared_ptr<Routable> route, Completion completion)
{
    if (!route)
        return;
    Logger::info({"Replacing", typeName(*route)});
    if (!delegate_) {
        if (completion)
            completion();
        return;
    }
    std::shared_ptr<Routable> old = top();
    if (old)
        stack_.pop_back();
    makeRoute(route);
    focus();
    delegate_->routerDidChange(*route, RouteTransition::none);
    delegate_->routeStage().showRoute(*route);
    route->routeDidChange(RouteEvent::willAppear());
    route->routeDidChange(RouteEvent::didAppear());
    if (old)
        drop(old);
    if (completion)
        completion();
}

void Router::focus()
{
    if (!stack_.empty() && delegate_)
        delegate_->routeStage().focus(*stack_.back());
}

void Router::notifyDelegate()
{
    if (!stack_.empty() && delegate_)
        delegate_->routerDidChange(*stack_.back(), RouteTransition::none);
}

void Router::updateColors()
{
    if (delegate_)
        delegate_->routeStage().updateColors();
}

std::string Router::title() const
{
    return stack_.empty() ? emptyTitle : stack_.back()->title();
}

} // namespace glyphora
