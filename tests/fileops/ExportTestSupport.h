#pragma once
// The real file operations, except that copies to or from the paths named
// fail with the error given, as a file the user may not read or a folder he
// may not write would (permissions do not bind a test run by the super-user).

#include "fileops/FontExporter.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace glyphora::testing {

class FailingCopies final : public FontExporter::FileManaging {
public:
    void fail(const std::filesystem::path& path, std::errc error)
    {
        std::lock_guard hold(mutex_);
        failures_[path] = error;
    }
    void copyItem(const std::filesystem::path& from, const std::filesystem::path& to) override
    {
        {
            std::lock_guard hold(mutex_);
            for (const auto& path : {from, to})
                if (auto found = failures_.find(path); found != failures_.end())
                    throw std::filesystem::filesystem_error("Could not copy", path, std::make_error_code(found->second));
        }
        FontExporter::FileManaging::copyItem(from, to);
    }

private:
    std::mutex mutex_;
    std::map<std::filesystem::path, std::errc> failures_;
};

} // namespace glyphora::testing
