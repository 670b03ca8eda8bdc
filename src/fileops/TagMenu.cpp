#include "fileops/TagMenu.h"

#include "foundation/Localization.h"
#include "ui/theme/ImageResource.h"

#include <algorithm>
#include <cctype>

namespace glyphora {

namespace {

constexpr const char* attachAction = "onAttachTag:";
constexpr const char* detachAction = "onDetachTag:";
constexpr const char* togglePinAction = "onTogglePinTag:";
constexpr const char* selectAction = "onSelectTag:";

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const char* originName(TagMenu::Origin::Kind kind)
{
    switch (kind) {
    case TagMenu::Origin::Kind::single:
        return "single";
    case TagMenu::Origin::Kind::collected:
        return "collected";
    case TagMenu::Origin::Kind::family:
        return "family";
    case TagMenu::Origin::Kind::targeted:
        return "targeted";
    }
    return "single";
}

} // namespace

TagMenu::TagMenu(std::vector<Tag> pinnedTags)
    : pinnedTags_(std::move(pinnedTags)),
      detachFormat_(tr("context.tags.detach", "Detach %@",
                       "Context menu for detaching a tag if it is already attached to some fonts")),
      unpinFormat_(tr("context.tags.unpin", "Unpin %@", "Context menu for unpinning a tag")),
      pinFormat_(tr("context.tags.pin", "Pin %@", "Context menu for pinning a tag"))
{
}

TagMenu::NameSets TagMenu::commonTagNames(const std::vector<std::vector<std::string>>& fontTagNames)
{
    NameSets sets;
    if (fontTagNames.empty())
        return sets;
    sets.all.insert(fontTagNames.front().begin(), fontTagNames.front().end());
    sets.some = sets.all;
    for (std::size_t i = 1; i < fontTagNames.size(); ++i) {
        const std::set<std::string> names(fontTagNames[i].begin(), fontTagNames[i].end());
        std::erase_if(sets.all, [&](const std::string& name) { return !names.contains(name); });
        sets.some.insert(names.begin(), names.end());
    }
    for (const auto& name : sets.all)
        sets.some.erase(name);
    return sets;
}

MenuState TagMenu::membership(const Tag& tag, const NameSets& names)
{
    if (names.some.contains(tag.id()))
        return MenuState::mixed;
    if (names.all.contains(tag.id()))
        return MenuState::on;
    return MenuState::off;
}

MenuEntry TagMenu::attachItem(const Origin& origin, bool shortcut)
{
    const bool generic = (origin.kind == Origin::Kind::family || origin.kind == Origin::Kind::targeted) &&
                         !origin.name.has_value();
    MenuEntry entry = MenuEntry::item(tr("context.tagAttach", "Attach...", "Tag attach item in context menu"),
                                      generic ? "quickAttachGeneric:" : "quickAttach:",
                                      std::string(originName(origin.kind)));
    entry.key = shortcut ? "T" : "";
    entry.keyModifiers = MenuModifier::ctrl;
    return entry;
}

MenuEntry TagMenu::pinItem(const Tag& tag, bool namedByID) const
{
    const bool pinned = std::find(pinnedTags_.begin(), pinnedTags_.end(), tag) != pinnedTags_.end();
    MenuEntry entry = MenuEntry::item(
        formatLocalized(pinned ? unpinFormat_ : pinFormat_, {namedByID ? tag.id() : tag.displayName()}),
        togglePinAction, tag);
    entry.alternateModifiers = MenuModifier::alt;
    return entry;
}

MenuEntries TagMenu::tagRow(const Tag& tag, const std::string& title, bool pinNamedByID,
                            const FontIDList& fontIDs, const NameSets& names) const
{
    const MenuState state = membership(tag, names);
    const TagTarget target{tag, fontIDs};
    MenuEntries row;
    MenuEntry main = MenuEntry::item(title, state == MenuState::on ? detachAction : attachAction, target);
    main.state = state;
    row.push_back(std::move(main));
    row.push_back(pinItem(tag, pinNamedByID));
    if (state == MenuState::mixed) {
        MenuEntry detach = MenuEntry::item(formatLocalized(detachFormat_, {title}), detachAction, target);
        detach.alternateModifiers = MenuModifier::shift;
        detach.state = MenuState::mixed;
        row.push_back(std::move(detach));
    }
    return row;
}

MenuEntries TagMenu::menu(const FontIDList& fontIDs, const NameSets& names, bool returnKey) const
{
    MenuEntries entries;
    const Tag quick = Tag::quickCollection();
    const MenuState state = membership(quick, names);
    const TagTarget target{quick, fontIDs};
    MenuEntry main = MenuEntry::item(quick.displayName(), state == MenuState::on ? detachAction : attachAction, target);
    main.state = state;
    if (returnKey)
        main.key = "Return";
    entries.push_back(main);
    if (state == MenuState::mixed) {
        MenuEntry detach = MenuEntry::item(formatLocalized(detachFormat_, {quick.displayName()}), detachAction, target);
        detach.alternateModifiers = MenuModifier::shift;
        detach.state = MenuState::mixed;
        if (returnKey) {
            detach.key = "Return";
            detach.keyModifiers = MenuModifier::shift;
        }
        entries.push_back(detach);
    }

    std::vector<Tag> pinned = pinnedTags_;
    std::stable_sort(pinned.begin(), pinned.end(), [](const Tag& a, const Tag& b) {
        return lowered(a.uninverted().id()) < lowered(b.uninverted().id());
    });
    for (const auto& tag : pinned) {
        MenuEntries row = tagRow(tag, tag.id(), true, fontIDs, names);
        entries.insert(entries.end(), row.begin(), row.end());
    }
    return entries;
}

namespace {

using Children = std::vector<std::shared_ptr<TagTree>>;

// Whether a tag below the node, at any depth, is carried by some of the fonts.
bool carriesBelow(const TagTree& node, const TagMenu::NameSets& names)
{
    for (const auto& child : node.children())
        if ((child->tag() && TagMenu::membership(*child->tag(), names) != MenuState::off) ||
            carriesBelow(*child, names))
            return true;
    return false;
}

// The rows of a level of children, rowsOf(i) making child i's: all of them,
// or for more than TagMenu::rowsPerSubmenu, one submenu per slice of that
// many, titled by its first and last child and made when it opens.
template <typename RowsOf>
MenuEntries levelRows(std::shared_ptr<const Children> children, RowsOf rowsOf)
{
    MenuEntries entries;
    const std::size_t count = children->size();
    if (count <= TagMenu::rowsPerSubmenu) {
        for (std::size_t i = 0; i < count; ++i) {
            MenuEntries rows = rowsOf(i);
            entries.insert(entries.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        }
        return entries;
    }
    const auto title = [&](std::size_t i) {
        const TagTree& child = *(*children)[i];
        return child.group() ? child.group()->title : child.tag() ? child.tag()->displayName() : std::string();
    };
    for (std::size_t begin = 0; begin < count; begin += TagMenu::rowsPerSubmenu) {
        const std::size_t end = std::min(count, begin + TagMenu::rowsPerSubmenu);
        entries.push_back(MenuEntry::withSubmenu(
            end - begin == 1 ? title(begin)
                             : formatLocalized(tr("context.tags.range", "%@ \u2013 %@",
                                                  "Submenu of a slice of many tags: its first and last tag"),
                                               {title(begin), title(end - 1)}),
            [rowsOf, begin, end] {
                MenuEntries rows;
                for (std::size_t i = begin; i < end; ++i) {
                    MenuEntries made = rowsOf(i);
                    rows.insert(rows.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
                }
                return rows;
            }));
    }
    return entries;
}

} // namespace

struct TagMenu::AttachContext {
    TagMenu menu;
    FontIDList fontIDs;
    NameSets names;
};

MenuEntries TagMenu::addItems(const TagTree& node, const FontIDList& fontIDs,
                              const NameSets& names) const
{
    return attachRows(node, std::make_shared<const AttachContext>(AttachContext{*this, fontIDs, names}));
}

MenuEntries TagMenu::attachRows(const TagTree& node, const std::shared_ptr<const AttachContext>& context)
{
    const auto children = std::make_shared<const Children>(node.children());
    const auto rowsOf = [context, children](std::size_t i) { return attachRows(*(*children)[i], context); };
    if (node.type() == TagTree::NodeType::group || !node.tag())
        return levelRows(children, rowsOf);
    const Tag& tag = *node.tag();
    const NameSets& names = context->names;
    MenuEntries entries = context->menu.tagRow(tag, tag.displayName(), false, context->fontIDs, names);
    if (node.type() == TagTree::NodeType::node) {
        MenuEntry& main = entries.front();
        const bool anyNames = !names.all.empty() || !names.some.empty();
        if (main.state == MenuState::off && anyNames && carriesBelow(node, names)) {
            main.state = MenuState::on;
            main.onStateImage = MenuImage::asset(ImageResource::markerSymbol.name);
        }
        const auto source = std::make_shared<const std::function<MenuEntries()>>(
            [children, rowsOf] { return levelRows(children, rowsOf); });
        for (auto& entry : entries) {
            entry.hasSubmenu = true;
            entry.submenuSource = source;
        }
    }
    return entries;
}

MenuEntries TagMenu::selectionItems(const Tag& tag, bool selected, bool inverse, const std::string& key,
                                    const TagIcon& icon)
{
    auto imageOf = [&icon](const Tag& shown) -> std::optional<MenuImage> {
        if (!icon)
            return std::nullopt;
        const std::optional<ImageResource> image = icon(shown);
        return image ? std::optional<MenuImage>(MenuImage::asset(image->name)) : std::nullopt;
    };
    MenuEntry main = MenuEntry::item(tag.displayName(), selectAction, tag);
    main.image = imageOf(tag);
    main.key = key;
    main.state = selected ? MenuState::on : MenuState::off;
    // Numbered rows take Alt, their inverses Ctrl+Alt: Ctrl with a digit
    // already switches the views, and the desktops keep Super with a digit
    // for their own launchers.
    main.keyModifiers = key.empty() ? MenuModifier::none : MenuModifier::alt;
    MenuEntries entries{main};
    if (inverse) {
        const Tag inverted = tag.kind() == Tag::Kind::inverse ? *tag.inner() : Tag::inverse(tag);
        MenuEntry alternate = MenuEntry::item(inverted.displayName(), selectAction, inverted);
        alternate.image = imageOf(inverted);
        alternate.key = key;
        alternate.alternateModifiers = MenuModifier::alt;
        alternate.keyModifiers = key.empty() ? MenuModifier::none : (MenuModifier::ctrl | MenuModifier::alt);
        entries.push_back(std::move(alternate));
    }
    return entries;
}

MenuEntries TagMenu::selectionItems(const TagTree& node, const SelectionOptions& options) const
{
    return selectionRows(node, options, std::make_shared<const TagMenu>(*this));
}

MenuEntries TagMenu::selectionRows(const TagTree& node, const SelectionOptions& options,
                                   const std::shared_ptr<const TagMenu>& menu)
{
    const auto children = std::make_shared<const Children>(node.children());
    if (node.type() == TagTree::NodeType::group || !node.tag()) {
        MenuEntries entries{MenuEntry::separator()};
        const bool numbered = options.topLevel && !options.unnumbered;
        MenuEntries rows = levelRows(children, [menu, children, options, numbered](std::size_t k) {
            SelectionOptions childOptions = options;
            childOptions.topLevel = false;
            childOptions.unnumbered = !numbered;
            childOptions.index = options.index + int(k);
            return selectionRows(*(*children)[k], childOptions, menu);
        });
        entries.insert(entries.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        return entries;
    }
    const Tag& tag = *node.tag();
    const bool selected = options.selected && *options.selected == tag;
    if (node.type() == TagTree::NodeType::leaf)
        return selectionItems(tag, selected, options.inverse,
                              options.unnumbered ? std::string() : std::to_string(options.index), options.icon);

    MenuEntries entries = selectionItems(tag, selected, options.inverse, std::string(), options.icon);
    const auto source = std::make_shared<const std::function<MenuEntries()>>([menu, children, options] {
        return levelRows(children, [menu, children, options](std::size_t k) {
            SelectionOptions childOptions = options;
            childOptions.index = 0;
            childOptions.unnumbered = true;
            childOptions.topLevel = true;
            return selectionRows(*(*children)[k], childOptions, menu);
        });
    });
    for (auto& entry : entries) {
        entry.hasSubmenu = true;
        entry.submenuSource = source;
    }
    return entries;
}

} // namespace glyphora
