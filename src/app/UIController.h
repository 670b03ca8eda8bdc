#pragma once
// Plays a fixed script of interface steps in the main window, so that the
// interface moves by itself for demonstrations and recordings: it scrolls
// the overview's grid to fonts, selects fonts, opens a font's detail view on
// given tabs and goes back, with pauses in between. The script is built in;
// there is no script file.
//
// One step after the other: each step calls its completion when it is done,
// and the completion starts the next step. A step whose view is missing (no
// grid, no detail view) only calls its completion; steps never fail. A run
// lives in its closures and ends after the last step. Main thread only: waits
// go through the given queue (the main queue in the program).

#include "ui/timing/TimedQueue.h"
#include "lists/FontListDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

// What the script drives in the main window.
class ScriptedWindow {
public:
    virtual ~ScriptedWindow() = default;
    // Whether the overview shows its grid now.
    virtual bool hasGrid() const = 0;
    // The grid index the grid's name lookup gives for a lower-case family
    // sort name (where the name would be for a name not in the grid).
    virtual std::int64_t gridIndex(const std::string& sortName) const = 0;
    // Scrolls the grid to the position (its top at the row of the index,
    // `remainder` rows further), over `seconds` on the curve (0.5, 0, 0, 1),
    // when it is not there already; `done` runs when the scroll has ended,
    // also when there is no grid.
    virtual void scroll(std::int64_t index, double remainder, double seconds, std::function<void()> done) = 0;
    // Brings the font at the index into view and selects it.
    virtual void select(std::int64_t index) = 0;
    // Opens the detail view of the font at the index, on the tab when one is given.
    virtual void show(std::int64_t index, std::optional<DetailTab> tab) = 0;
    // Shows the tab when the top screen is a detail view; false otherwise.
    virtual bool showDetail(DetailTab tab) = 0;
    // Goes back one screen; nothing with fewer than two.
    virtual void back() = 0;
};

class UIController {
public:
    // How a step names a font of the grid.
    struct Index {
        std::int64_t index = 0;
    };
    struct Name {
        std::string name;
        std::int64_t offset = 0;
    };
    using FontRef = std::variant<Index, Name>;

    struct Scroll {
        FontRef to;
        double remainder = 0;
        double duration = 0;
    };
    struct Select {
        FontRef font;
    };
    struct Wait {
        double duration = 0;
    };
    struct Show {
        FontRef font;
        std::optional<DetailTab> tab;
    };
    struct ShowDetail {
        DetailTab tab;
    };
    struct Back {};
    using Action = std::variant<Scroll, Select, Wait, Show, ShowDetail, Back>;

    // `window` and `queue` are held for the run.
    UIController(std::shared_ptr<ScriptedWindow> window, std::shared_ptr<TimedQueue> queue);

    // The built-in script: 23 steps.
    static std::vector<Action> script();
    // Carries out one action and calls the completion when it is done.
    void perform(const Action& action, std::function<void()> completion);
    // The grid index of a font reference: an index as it is; a name through
    // the grid's lookup plus the offset (0 plus the offset without a grid).
    std::int64_t resolve(const FontRef& ref) const;
    // A readable form of the action for the log.
    static std::string describe(const Action& action);

    // Plays the script from its first step; `onStep` (may be empty) hears
    // the counter before each step and once more when the run ends.
    static void run(std::shared_ptr<UIController> controller, std::vector<Action> script,
                    std::function<void(std::int64_t counter)> onStep = {});

private:
    std::shared_ptr<ScriptedWindow> window_;
    std::shared_ptr<TimedQueue> queue_;
};

} // namespace glyphora
