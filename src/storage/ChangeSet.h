#pragma once
// What one committed write transaction changed, by class: the keys of the
// objects it inserted, modified and deleted (net over the transaction, each
// list ascending and the three disjoint), and every change of a list's
// elements. An object whose list changed counts as modified; a target whose
// back link changed does not, but the list change names it. The changes
// that a write makes to the lists of objects it inserted itself are not
// listed element by element: those objects are reported as inserted, which
// says it (an import gives its new faces tens of thousands of languages).

#include "storage/StoredObject.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphora {

class ChangeSet {
public:
    struct ClassChanges {
        std::vector<ObjectKey> insertions;
        std::vector<ObjectKey> modifications;
        std::vector<ObjectKey> deletions;

        bool isEmpty() const { return insertions.empty() && modifications.empty() && deletions.empty(); }
        bool operator==(const ClassChanges&) const = default;
    };

    // An element inserted into, removed from or moved within the list `list` of
    // the object `owner` of class `ownerClass`; `target` is the element's key.
    // The names are the library schema's own, which lives as long as the
    // program: an import records hundreds of thousands of these.
    struct ListChange {
        std::string_view ownerClass;
        std::string_view list;
        ObjectKey owner = 0;
        ObjectKey target = 0;

        bool operator==(const ListChange&) const = default;
    };

    enum class RowChange { inserted, updated, deleted };

    // Collects the raw changes of one transaction in the order SQLite reports them.
    // The class and list names are the schema's: the builder refers to them
    // until take(), and they must outlive it.
    class Builder {
    public:
        void recordRow(const std::string& className, ObjectKey key, RowChange change);
        void recordList(const std::string& ownerClass, const std::string& list, ObjectKey owner, ObjectKey target);
        // Whether the object was inserted by this transaction, so that the
        // changes of its lists need no record. An insertion whose
        // statement failed may still answer true: its key is given to no
        // other object, so nothing can be appended to that key's lists
        // unless an object inserted later takes it.
        bool wasInserted(std::string_view className, ObjectKey key) const
        {
            auto found = inserted_.find(className);
            return found != inserted_.end() && found->second.contains(key);
        }
        // Makes room for `count` more list elements, recorded next.
        void reserveLists(std::size_t count)
        {
            if (lists_.capacity() < lists_.size() + count)
                lists_.reserve(std::max(lists_.size() + count, 2 * lists_.capacity()));
        }
        // A point to rewind to: what a statement that failed recorded is forgotten.
        struct Mark {
            std::size_t rows = 0;
            std::size_t lists = 0;
        };
        Mark mark() const { return {rows_.size(), lists_.size()}; }
        void rewind(Mark mark);
        void clear();
        // The net changes; the builder is left empty.
        ChangeSet take(std::filesystem::path database);

    private:
        struct Row {
            const std::string* className;
            ObjectKey key;
            RowChange change;
        };
        std::vector<Row> rows_;
        // An import records hundreds of thousands of these (every language of
        // every face): they go into the change set as they are, uncopied.
        std::vector<ListChange> lists_;
        // The keys of the objects inserted, by class (the schema's names).
        std::unordered_map<std::string_view, std::unordered_set<ObjectKey>> inserted_;
    };

    ChangeSet() = default;

    // The store file the changes were written to.
    const std::filesystem::path& database() const { return database_; }
    bool isEmpty() const { return classes_.empty() && listChanges_.empty(); }
    // The changes of one class; empty when the transaction did not touch it.
    const ClassChanges& changes(std::string_view className) const;
    template <StoredClass T>
    const ClassChanges& changes() const
    {
        return changes(T::info.name);
    }
    const std::vector<ListChange>& listChanges() const { return listChanges_; }

private:
    std::filesystem::path database_;
    std::map<std::string, ClassChanges, std::less<>> classes_;
    std::vector<ListChange> listChanges_;
};

} // namespace glyphora
