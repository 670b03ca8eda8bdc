#pragma once
// The refresh trigger of a settings pane. A pane's controls subscribe; an
// announcement says "values are about to change": every control of the pane
// reads its binding again (the Qt controls do so on the next turn of the
// event loop, so that they see the value stored right after the
// announcement). The model holds no values. Main thread only.

#include "foundation/SimpleNotifier.h"

namespace glyphora::Settings {

class Model {
public:
    [[nodiscard]] SimpleNotifier<Void>::SubscriptionPtr subscribe(std::function<void()> onChange) const
    {
        return notifier_.subscribe([onChange = std::move(onChange)](const Void&) { onChange(); });
    }
    void announceChange() const { notifier_.notify(); }

private:
    // Subscribing changes no value the model announces.
    mutable SimpleNotifier<Void> notifier_;
};

} // namespace glyphora::Settings
