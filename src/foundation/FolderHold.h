#pragma once
// A counted hold on one folder in the process's access registry
// (FileAccessor): showing a folder takes a hold on it, showing another or
// none gives it back, and access closes when the last holder lets go. The
// owner shows none before it goes; dropping the object keeps the hold.
// Main thread.

#include "foundation/FileAccessor.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace glyphora {

class FolderHold {
public:
    explicit FolderHold(std::shared_ptr<FileAccessor> accessor = FileAccessor::shared())
        : accessor_(std::move(accessor))
    {
    }

    const std::optional<std::filesystem::path>& folder() const { return held_; }

    // Moves the hold to the folder; the same folder again changes nothing.
    void set(const std::optional<std::filesystem::path>& folder)
    {
        if (folder == held_)
            return;
        if (held_)
            accessor_->stopAccessing(*held_);
        if (folder)
            accessor_->markAccessed(*folder);
        held_ = folder;
    }

private:
    std::shared_ptr<FileAccessor> accessor_;
    std::optional<std::filesystem::path> held_;
};

} // namespace glyphora
