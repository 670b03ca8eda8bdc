#pragma once
// What the Characters tab shows for one font: its characters in groups, its
// glyph names, the chosen group and search text, and the resulting cells.
// Extraction, grouping and search run on a serial queue (the font actions'
// queue in the program); results come back through `deliver` (the main
// queue) and every property is read and written there only.
//
// Group changes, order changes and searches go through one pending slot:
// each new piece of work cancels the one still waiting, so only the text the
// user pauses on is searched (150 ms after the last keystroke).

#include "detail/CharGrouper.h"
#include "detail/CharacterGroupSummary.h"
#include "ui/timing/SchedulingHelpers.h"
#include "ui/timing/TimedQueue.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class CharactersModel : public std::enable_shared_from_this<CharactersModel> {
public:
    using Group = CharGrouper::Group;
    using Order = CharGrouper::Order;
    using Completion = std::function<void()>;
    // Runs a result on the thread that owns the model.
    using Deliver = std::function<void(std::function<void()>)>;

    // A group of the menu: its display name and how many characters it holds.
    using GroupEntry = CharacterGroupSummary<Group>;

    // The face whose characters are listed; the model opens its own handle
    // on its queue, never touching the handles of the views.
    struct FontSource {
        std::filesystem::path file;
        int faceIndex = 0;
    };

    static constexpr TimedQueue::Interval searchDelay{0.150};

    // `queue`: where the work runs; `deliver`: the main queue by default.
    static std::shared_ptr<CharactersModel> make(std::shared_ptr<TimedQueue> queue, Deliver deliver = {});

    void load(const FontSource& font, Completion completion);
    // Stores the order as a preference and regroups with the search applied.
    void order(Order order, Completion completion);
    // Selects the group and search text at once; computes the cells after
    // the delay (150 ms with `debounce`) unless newer work replaces it.
    void update(const Group& group, const std::string& query, bool debounce, Completion completion);
    // The group menu: all; scripts by title; categories in category order;
    // unmapped. Empty sections left out.
    std::vector<std::vector<GroupEntry>> groupSections() const;

    const CharGrouper::Groups& groups() const { return groups_; }
    const std::vector<std::string>& glyphNames() const { return glyphNames_; }
    // The factor the cells scale their point size by under Auto Size (1 for
    // ordinary faces, and before the load).
    double sizeScale() const { return sizeScale_; }
    const std::vector<CharacterItem>& characters() const { return characters_; }
    const Group& selectedGroup() const { return selectedGroup_; }
    const std::string& query() const { return query_; }

    // The order stored in the preferences (7 reads as alphabetic).
    static Order storedOrder();
    // The extraction, grouping and glyph names of one face, as load() runs
    // them on the queue; a face that cannot be opened gives nothing.
    struct Loaded {
        CharGrouper::Groups groups;
        std::vector<std::string> glyphNames;
        CharGrouper::SearchNames searchNames;
        double sizeScale = 1;
    };
    static Loaded loadFont(const FontSource& font, Order order);

private:
    CharactersModel(std::shared_ptr<TimedQueue> queue, Deliver deliver);
    const std::vector<CharacterItem>& listOf(const Group& group) const;

    std::shared_ptr<TimedQueue> queue_;
    Deliver deliver_;
    Debouncer debounceFilter_;
    CharGrouper::Groups groups_;
    std::vector<std::string> glyphNames_;
    double sizeScale_ = 1;
    // Lowercased once per load; each search holds it, never a copy.
    CharGrouper::SearchNames searchNames_ = CharGrouper::searchNames({});
    std::vector<CharacterItem> characters_;
    Group selectedGroup_ = Group::all();
    std::string query_;
};

} // namespace glyphora
