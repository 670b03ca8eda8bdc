#pragma once
// The one interface through which every font list reads its fonts: a
// read-only, indexable view of a live set of stored fonts that turns rows
// into FontItems, answers tag questions about its rows, hands its fonts to
// other threads and reports its own changes through a Notifier. Callers hold
// containers only through this interface.
//
// Containers belong to the main thread: they are made, read and notified
// there. Rows are valid in 0 ..< count() of the moment; their contents and
// order follow the live set underneath. Another thread reaches the fonts
// through resolver() only.

#include "foundation/Match.h"
#include "library/FontItem.h"
#include "library/FontItemConverter.h"
#include "library/Ordering.h"
#include "library/Tag.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"
#include "storage/live/Notifier.h"
#include "storage/live/Resolvable.h"
#include "storage/live/StoredCollection.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace glyphora {

class Container {
public:
    virtual ~Container() = default;

    virtual std::size_t count() const = 0;
    // The tags whose fonts the container lists.
    virtual const std::vector<Tag>& providingTags() const = 0;
    virtual const Ordering& ordering() const = 0;
    // True when a row stands for a family of fonts rather than one font.
    virtual bool isGrouping() const = 0;
    virtual const std::shared_ptr<Notifier>& notifier() const = 0;

    // The displayable font of a row; none when the font cannot be opened.
    virtual std::optional<FontItem> item(std::size_t row) const = 0;
    // The item of every row that converts, in row order; converts on each call.
    virtual std::vector<FontItem> items() const = 0;
    std::optional<FontItem> firstItem() const { return isEmpty() ? std::nullopt : item(0); }

    // Every stored font behind the container.
    virtual StoredCollection<ManagedFont> managedFonts() const = 0;
    // One font per row, the one that stands for the row.
    virtual StoredCollection<ManagedFont> primaries() const = 0;
    // The set behind the container, for another thread.
    virtual AnyResolvable<StoredCollection<ManagedFont>> resolver() const = 0;
    virtual ManagedFont managed(std::size_t row) const = 0;
    // All fonts of a row.
    virtual std::vector<ManagedFont> managedList(std::size_t row) const = 0;
    // The fonts of a row one by one, without the copies managedList() makes:
    // a list that compares thousands of rows reads them so.
    virtual void forEachFont(std::size_t row, const std::function<void(const ManagedFont&)>& each) const
    {
        for (const ManagedFont& font : managedList(row))
            each(font);
    }
    // All fonts of a row, lent to `use` by a container that holds them.
    virtual void withFonts(std::size_t row, const std::function<void(const std::vector<ManagedFont>&)>& use) const
    {
        use(managedList(row));
    }
    // Every row's fonts in row order, lent to `each`: a pass over all rows
    // (a sort) reads the store once here rather than once per row.
    virtual void forEachRow(const std::function<void(std::size_t row, const std::vector<ManagedFont>&)>& each) const
    {
        for (std::size_t row = 0; row < count(); ++row)
            withFonts(row, [&](const std::vector<ManagedFont>& fonts) { each(row, fonts); });
    }
    // The fonts of each of these rows, lent to `each` once per row in the
    // order given: the cells on screen are read at once, not one by one.
    virtual void forRows(const std::vector<std::size_t>& rows,
                         const std::function<void(std::size_t row, const std::vector<ManagedFont>&)>& each) const
    {
        for (const std::size_t row : rows)
            withFonts(row, [&](const std::vector<ManagedFont>& fonts) { each(row, fonts); });
    }
    // A list of one stored font per row that reads its fonts from the store
    // as asked: the rows' keys and the store, for a worker to read them.
    struct StoredRows {
        DatabaseConfiguration configuration;
        std::vector<ObjectKey> keys;
    };
    // None for a list that holds its fonts, or whose rows are not one font each.
    virtual std::optional<StoredRows> storedRows() const { return std::nullopt; }
    // How many fonts a row stands for.
    std::size_t fontCount(std::size_t row) const
    {
        std::size_t fonts = 0;
        forEachFont(row, [&fonts](const ManagedFont&) { ++fonts; });
        return fonts;
    }

    bool isEmpty() const { return count() == 0; }

    // Whether all, some or none of the row's fonts carry the tag.
    virtual Match tagMatch(std::size_t row, const Tag& tag) const = 0;
    virtual bool isTagged(const ManagedFont& font, const Tag& tag) const = 0;
    // The row that holds the font with this id.
    virtual std::optional<std::size_t> index(const std::string& fontID) const = 0;
    // The row that holds this stored font: index() by its id, unless the
    // container can tell by its key without reading each font's id.
    virtual std::optional<std::size_t> rowOf(const ManagedFont& font) const { return index(font.id); }
    // Loads the items of the rows off the main thread; the completion runs on the main queue.
    virtual void fontItem(const std::vector<std::size_t>& rows, FontItemConverter::Completion completion) const = 0;
    // The same, the rows' fonts just read (one a row, in the rows' order, as
    // forRows gives a flat list's): a container whose item is its row's font
    // converts them without reading the rows again.
    virtual void fontItem(const std::vector<std::size_t>& rows, const std::vector<ManagedFont>& fonts,
                          FontItemConverter::Completion completion) const
    {
        (void)fonts;
        fontItem(rows, std::move(completion));
    }
    // The fonts behind the container that carry the tag (the fonts, not their number).
    virtual std::vector<ManagedFont> count(const Tag& taggedWith) const = 0;
    // The fonts behind the container whose id is in the set, in container order.
    virtual std::vector<ManagedFont> filtered(const std::unordered_set<std::string>& ids) const = 0;
};

// Whether a stored font carries a tag.
using TagChecker = std::function<bool(const ManagedFont&, const Tag&)>;

} // namespace glyphora
