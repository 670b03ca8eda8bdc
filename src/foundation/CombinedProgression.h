#pragma once
// Several progresses shown as one, for example the imports of several
// locations at once. The fraction is the mean of the sources' fractions (1.0
// without sources); the whole is finished when every source has finished
// (also when there are none), running while any source runs, and idle
// otherwise. Whenever a source notifies, every listener of the whole hears
// the whole's fraction.
//
// The whole keeps its own listeners. Its observations of the sources refer to
// it weakly, and so do its tokens: once its owners let it go, nothing of it is
// called again. Main thread only, like its sources.

#include "foundation/ProgressListeners.h"
#include "foundation/ProgressObservable.h"

#include <memory>
#include <vector>

namespace glyphora {

class CombinedProgression final : public ProgressObservable,
                                  public std::enable_shared_from_this<CombinedProgression> {
    struct Passkey {};

public:
    // Always shared: the observations of the sources refer to it weakly. The
    // sources are fixed from here on; null ones are left out.
    static std::shared_ptr<CombinedProgression> make(std::vector<std::shared_ptr<ProgressObservable>> progressions);
    CombinedProgression(Passkey, std::vector<std::shared_ptr<ProgressObservable>> progressions);
    // Ends the observations of the sources.
    ~CombinedProgression() override;

    CombinedProgression(const CombinedProgression&) = delete;
    CombinedProgression& operator=(const CombinedProgression&) = delete;

    const std::vector<std::shared_ptr<ProgressObservable>>& progressions() const { return progressions_; }

    ProgressState state() const override;
    float fraction() const override;
    std::shared_ptr<CancelableToken> observe(Listener listener) override;

private:
    void notifyListeners();

    std::vector<std::shared_ptr<ProgressObservable>> progressions_;
    std::vector<std::shared_ptr<CancelableToken>> tokens_; // one per source, in the same order
    ProgressListeners listeners_;
};

} // namespace glyphora
