#pragma once
// What the store took out of a library file because the program did not
// make it: triggers, views and indexes that another program, another tool or
// a copy from elsewhere left in the file. Triggers run inside the program's
// own writes and could change or delete what the user stored; the store
// removes them when it opens the file (see Database::open()) and records
// them here, so that the program can tell the user once. Any thread.

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace glyphora {

class LibraryRepairs {
public:
    struct Removed {
        std::filesystem::path file;
        std::string kind; // "trigger", "view" or "index", as SQLite names them
        std::string name;
        bool operator==(const Removed&) const = default;
    };

    static void record(std::vector<Removed> removed);
    // What was recorded since the last call, in the order it was removed;
    // forgets it.
    static std::vector<Removed> take();
};

} // namespace glyphora
