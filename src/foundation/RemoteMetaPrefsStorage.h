#pragma once
// A legacy entry of the user-defaults domain: a dictionary from a remote's
// name (and the name with ".mod" appended) to a date. Read once, by the
// migration of remote locations from their old storage.

#include "base/defaults/UserDefaults.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace glyphora {

class RemoteMetaPrefsStorage {
public:
    using Date = std::chrono::system_clock::time_point;

    // The migration uses the standard domain and the key "sync".
    RemoteMetaPrefsStorage(std::shared_ptr<UserDefaults> defaults, std::string defaultsKey);

    // The stored dictionary when it maps texts to dates; else empty.
    std::map<std::string, Date> load() const;
    // Removes `name` and `name` + ".mod" and stores the rest (an empty
    // dictionary is stored, not removed). Notifies nobody.
    void remove(const std::string& name);

    const std::string& defaultsKey() const { return defaultsKey_; }

private:
    std::shared_ptr<UserDefaults> defaults_;
    std::string defaultsKey_;
};

} // namespace glyphora
