#pragma once
// The column layout of one font list table, kept in one preference of bytes:
// which kinds the table shows, in which order, how wide and which are hidden.
// The stored form is compact JSON, an array with one array per column:
// the kind's raw value, the width as an integer and, only for a hidden
// column, the integer 1:
//
//     [["activation",30],["name",220],["path",240,1]]
//
// The preference is user-editable, so reading is lenient: an element that
// does not decode (unknown kind, missing or non-integer width, a third
// element that is not an integer, anything that is not an array) is dropped
// and the others are kept in order; bytes that are not a JSON array make an
// empty layout, which stands for the default one. Nothing is cached: every
// read decodes the preference afresh. Main thread only, like the tables.

#include "foundation/Preferences.h"
#include "lists/FontTableColumn.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

class TableColumnStorage {
public:
    struct StoredColumn {
        FontTableColumn column = FontTableColumn::name;
        // Points, truncated toward zero.
        std::int64_t size = 0;
        bool hidden = false;

        bool operator==(const StoredColumn&) const = default;
        // "name 200 " or "name 200 hidden", for log lines.
        std::string description() const;
    };

    // A column of the table as it stands, for saving. The identifier of a
    // column that is no kind (the outline's disclosure column) is any other text.
    struct TableColumnState {
        std::string identifier;
        double width = 0;
        bool hidden = false;
    };

    // The key must outlive the storage (preference keys are static), as must
    // the preferences.
    TableColumnStorage(const Preferences::Key<Preferences::Data>& key, Preferences& prefs,
                       std::set<FontTableColumn> defaultHidden);

    const Preferences::Key<Preferences::Data>& key() const { return key_; }
    const std::set<FontTableColumn>& defaultHidden() const { return defaultHidden_; }

    // The stored layout; empty when the preference cannot be read.
    std::vector<StoredColumn> storedColumns() const;
    // Replaces the stored layout and notifies the key's subscribers.
    void setStoredColumns(const std::vector<StoredColumn>& columns);

    // The table's columns, new each call: the default layout (all 17 kinds,
    // `defaultHidden` hidden) when nothing is stored; otherwise the stored
    // columns in stored order (a kind named twice once, where it comes
    // first), their widths clamped to the kind's bounds, with
    // each kind that the layout lacks merged in right after its canonical
    // predecessor (activation at the front).
    std::vector<FontTableColumnDefaults> tableColumns() const;

    // Stores the kinds among the given columns, in the given order; columns
    // that are no kind are left out.
    void save(const std::vector<TableColumnState>& columns);

    // Writes all 17 kinds in canonical order at their default widths, hidden
    // exactly when their raw value is among the given ones.
    void migrate(const std::vector<std::string>& hiddenRawValues);

    // The stored form, apart from the preference.
    static std::vector<StoredColumn> decode(const Preferences::Data& data);
    static Preferences::Data encode(const std::vector<StoredColumn>& columns);

private:
    const Preferences::Key<Preferences::Data>& key_;
    Preferences& prefs_;
    std::set<FontTableColumn> defaultHidden_;
};

} // namespace glyphora
