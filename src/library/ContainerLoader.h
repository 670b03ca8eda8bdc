#pragma once
// Builds the font list that a view shows for its sources: the fonts of any
// of the source tags that pass every filter, from the store in the order it
// can sort by; one row per family when the list groups by family; in memory
// in the chosen order where the store cannot sort by it; and, with a preview
// text, without the fonts that cannot draw it. ContainerPresenter follows
// such a list from loading to its rows, or to the empty state, for a view.
//
// Main thread only.

#include "library/Container.h"
#include "library/OrderingContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class MainStorage;

struct ContainerRequest {
    // A font of any of these tags is listed; none lists every font.
    std::vector<Tag> sources;
    // Every filter must hold.
    std::vector<std::shared_ptr<const FontPredicatable>> filters;
    bool groupsByFamily = true;
    Ordering ordering;
    Ordering::Subordering subordering = Ordering::Subordering::appearance;
    // Fonts that cannot draw every character of it are hidden; empty hides nothing.
    std::string hidingText;
};

class ContainerLoader {
public:
    ContainerLoader(std::shared_ptr<MainStorage> storage, OrderingSources orderingSources);

    // The list of the request, already observing the store: it delivers its
    // first rows (initial) on the main queue.
    std::shared_ptr<Container> startLoading(const ContainerRequest& request) const;

private:
    std::shared_ptr<MainStorage> storage_;
    OrderingSources orderingSources_;
};

// What a view shows of a list.
class ContainerPresenting {
public:
    virtual ~ContainerPresenting() = default;
    // Until the list's first rows arrive.
    virtual void showLoading() = 0;
    // The list has rows: first after loading, then after every change that leaves rows.
    virtual void showRows(const std::shared_ptr<Container>& list, const CollectionChange& change) = 0;
    // The list has no rows (or could not be read).
    virtual void showEmpty() = 0;
};

class ContainerPresenter {
public:
    enum class State { idle, loading, ready, empty };

    // Held weakly: the view outlives its presenter.
    explicit ContainerPresenter(ContainerPresenting* view) : view_(view) {}

    // Shows a new list: loading until its first rows; a list shown before is let go.
    void present(std::shared_ptr<Container> list);
    State state() const { return state_; }
    const std::shared_ptr<Container>& list() const { return list_; }

private:
    void handle(const CollectionChange& change);

    ContainerPresenting* view_;
    std::shared_ptr<Container> list_;
    Notifier::SubscriptionPtr subscription_;
    State state_ = State::idle;
};

} // namespace glyphora
