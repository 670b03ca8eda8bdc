#pragma once
// Several progresses shown as one: the fraction is the mean of the parts'
// fractions; the whole is running while any part runs, finished when every
// part has finished, and idle otherwise (also when there are no parts). A
// listener hears the whole's fraction whenever any part notifies. Main thread
// only, like its parts.

#include "foundation/ProgressObservable.h"

#include <memory>
#include <vector>

namespace glyphora {

class CombinedProgression final : public ProgressObservable {
public:
    explicit CombinedProgression(std::vector<std::shared_ptr<ProgressObservable>> progressions);

    const std::vector<std::shared_ptr<ProgressObservable>>& progressions() const { return progressions_; }

    ProgressState state() const override;
    float fraction() const override;
    // Registers on every part; the token cancels all those registrations.
    std::shared_ptr<CancelableToken> observe(Listener listener) override;

private:
    std::vector<std::shared_ptr<ProgressObservable>> progressions_;
};

} // namespace glyphora
