#include "storage/ChangeSet.h"

#include <algorithm>

namespace glyphora {

void ChangeSet::Builder::recordRow(const std::string& className, ObjectKey key, RowChange change)
{
    rows_.push_back({&className, key, change});
    if (change == RowChange::inserted)
        inserted_[className].insert(key);
}

void ChangeSet::Builder::recordList(const std::string& ownerClass, const std::string& list, ObjectKey owner,
                                    ObjectKey target)
{
    lists_.push_back({ownerClass, list, owner, target});
}

void ChangeSet::Builder::rewind(Mark mark)
{
    rows_.resize(std::min(rows_.size(), mark.rows));
    lists_.resize(std::min(lists_.size(), mark.lists));
}

void ChangeSet::Builder::clear()
{
    rows_.clear();
    lists_.clear();
    inserted_.clear();
}

ChangeSet ChangeSet::Builder::take(std::filesystem::path database)
{
    // The net effect on each object: present before? present after? touched in between?
    struct State {
        bool existedBefore = true;
        bool existsAfter = true;
        bool touched = false;
        bool seen = false;
    };
    std::map<std::string, std::map<ObjectKey, State>, std::less<>> states;
    for (const auto& row : rows_) {
        State& state = states[*row.className][row.key];
        switch (row.change) {
        case RowChange::inserted:
            if (!state.seen)
                state.existedBefore = false;
            state.existsAfter = true;
            break;
        case RowChange::updated: state.touched = true; break;
        case RowChange::deleted: state.existsAfter = false; break;
        }
        state.seen = true;
    }
    // The elements of one list come in runs of one owner: its state is looked up once per run.
    const ListChange* previous = nullptr;
    State* state = nullptr;
    for (const auto& list : lists_) {
        if (!previous || list.owner != previous->owner || list.ownerClass != previous->ownerClass) {
            auto objects = states.find(list.ownerClass);
            if (objects == states.end())
                objects = states.emplace(std::string(list.ownerClass), std::map<ObjectKey, State>()).first;
            state = &objects->second[list.owner];
        }
        state->touched = true;
        state->seen = true;
        previous = &list;
    }

    ChangeSet set;
    set.database_ = std::move(database);
    for (const auto& [className, objects] : states) {
        ClassChanges changes;
        for (const auto& [key, state] : objects) { // keys ascending
            if (!state.existedBefore && state.existsAfter)
                changes.insertions.push_back(key);
            else if (state.existedBefore && !state.existsAfter)
                changes.deletions.push_back(key);
            else if (state.existedBefore && state.existsAfter && state.touched)
                changes.modifications.push_back(key);
        }
        if (!changes.isEmpty())
            set.classes_.emplace(className, std::move(changes));
    }
    set.listChanges_ = std::move(lists_);
    lists_ = {};
    clear();
    return set;
}

const ChangeSet::ClassChanges& ChangeSet::changes(std::string_view className) const
{
    static const ClassChanges none;
    auto it = classes_.find(className);
    return it == classes_.end() ? none : it->second;
}

} // namespace glyphora
