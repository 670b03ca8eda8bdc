#pragma once
// Whether a file may be used even if its content is not on the disk (a cloud
// placeholder that reading would download). Linux file systems have no such
// placeholders, so every existing file may be used; the policy stays so that
// the callers' rules read the same on every system.

#include <filesystem>
#include <functional>

namespace glyphora {

struct FileMaterialization {
    using Probe = std::function<bool(const std::filesystem::path&)>;
    FileMaterialization(bool allow = false, Probe probe = nullptr)
        : allowMaterializingDataless(allow), datalessProbe(std::move(probe))
    {
    }

    // The preference "allowMaterializingDataless".
    bool allowMaterializingDataless = false;
    // Whether a file is such a placeholder, without following a final link;
    // throws when that cannot be told. None: the file system's answer.
    Probe datalessProbe;

    // Built once, from the preference.
    static const FileMaterialization& shared();

    // True when the file may be used: always when placeholders may be
    // downloaded, else when the file is not one. When that cannot be told the
    // failure is logged at debug level and the file may be used.
    bool mayRead(const std::filesystem::path& url) const;
};

} // namespace glyphora
