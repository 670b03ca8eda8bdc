#pragma once
// The choice of what font previews show, as a menu model: the dynamic sample
// in three lengths, alphabets and character sets, a pangram in 22 languages,
// and texts the user remembered (the `favoritePreviews` preference, shared by
// every chooser). The views turn the items into a QMenu (a submenu, an Alt
// alternate for "Remove") and hand chosen items back to perform().
//
// Main thread only.

#include "foundation/Preferences.h"
#include "preview/DisplayContent.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class PreviewChooser {
public:
    struct Option {
        std::string name;
        DisplayContent preview;
        // Options are the same when they show the same content.
        bool operator==(const Option& other) const { return preview == other.preview; }
    };

    enum class Action { setOption, rememberOption, ownerAction };

    struct Item {
        enum class Kind { action, separator, submenu };
        Kind kind = Kind::action;
        std::string title;
        std::optional<Action> action;
        std::optional<Option> option;
        bool checked = false;
        bool enabled = true;
        // Shown in place of the item before it while Alt is held.
        bool alternate = false;
        std::string keyEquivalent;
        std::vector<Item> submenu;
    };

    // `prefs` outlives the chooser.
    PreviewChooser(Preferences& prefs, std::function<void(const DisplayContent&)> callback,
                   std::optional<DisplayContent> currentContent, bool showRate);

    std::optional<DisplayContent> currentContent;

    const std::vector<Option>& dynamicOptions() const { return dynamic_; }
    const std::vector<Option>& latinOptions() const { return latin_; }
    const std::vector<Option>& specialOptions() const { return specials_; }
    const std::vector<Option>& pangrams();
    const std::vector<Option>& remembered();
    const Option& rate() const { return rate_; }

    // With an owner action, the list begins with "Adjust Preview..." (that
    // action, the key) and a separator. Refreshes the remembered texts.
    std::vector<Item> makeMenu(bool withOwnerAction, const std::string& keyEquivalent);
    Item makeItem(const Option& option) const;
    std::optional<Item> makeRememberItem(const DisplayContent& content);
    // setOption: the callback; rememberOption: remembers the option, or
    // forgets it when it is remembered already.
    void perform(const Item& item);

    // The text itself up to 20 user-perceived characters, else the first 17
    // and "...".
    static std::string shortenedName(const std::string& text);
    static std::string adjustPreviewTitle();
    static std::string contextPreviewTitle();

private:
    std::vector<Option> readRemembered() const;
    void persist(const std::vector<Option>& options);
    std::vector<Option> sortedByName(std::vector<Option> options) const;

    Preferences& prefs_;
    std::function<void(const DisplayContent&)> callback_;
    bool showRate_;
    std::vector<Option> dynamic_;
    std::vector<Option> latin_;
    std::vector<Option> specials_;
    std::optional<std::vector<Option>> pangrams_;
    std::optional<std::vector<Option>> remembered_;
    Option rate_;
};

} // namespace glyphora
