#pragma once
// One horizontal two-finger swipe over the split view, followed from the
// touchpad's scroll events: the finger travel becomes an amount within the
// range the sidebar allows (ui/frames/SidebarSplit.h), and when the fingers lift the
// swipe settles at a bound (the sidebar opens or closes all the way) or back
// at 0 (it returns to where it started).
//
// The owner feeds the scroll events and, after end(), drives the settling
// with settle(progress) from 0 to 1 (at once with 1 when motion is reduced).
// Every call answers the step the sidebar follows. Main thread.

namespace glyphora {

class SidebarSwipe {
public:
    enum class Phase { none, began, changed, ended };
    struct Step {
        double amount = 0;
        Phase phase = Phase::none;
        // The last step: the swipe is over.
        bool complete = false;
        friend bool operator==(const Step&, const Step&) = default;
    };

    // `distance` is the finger travel that makes an amount of 1 (the user's
    // sidebar width); a distance of 0 or less counts as 1.
    SidebarSwipe(double minAmount, double maxAmount, double distance);

    // The first event, with its horizontal travel (positive to the right).
    Step begin(double delta);
    Step change(double delta);
    // The fingers lift: the amount stays, and the settling target is chosen.
    Step end();
    // A settling step, progress from 0 to 1 toward settleTarget(); the step
    // at 1 (or beyond) completes the swipe.
    Step settle(double progress);

    double amount() const { return amount_; }
    // Where the swipe settles after end(): the bound on the amount's side
    // when the fingers were still moving outward as they lifted or had gone
    // at least half way there, else 0.
    double settleTarget() const { return target_; }
    bool hasEnded() const { return ended_; }

private:
    Step move(double delta, Phase phase);

    double minAmount_;
    double maxAmount_;
    double distance_;
    double amount_ = 0;
    double lastDelta_ = 0;
    double endedAmount_ = 0;
    double target_ = 0;
    bool ended_ = false;
};

} // namespace glyphora
