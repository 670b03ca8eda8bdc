#pragma once
// The names a view shows together, which its cells' titles are told apart
// from when they must be cut (ui/base/qt/TitleElision). The view's owner reads
// them through `read`; it marks them stale when its cells or their names
// change, and they are read again, once, when a title next asks. Cells that
// drew a title before ask again when the owner says the names changed.
//
// Main thread only.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace glyphora {

class TitlesInView {
public:
    explicit TitlesInView(std::function<std::vector<QString>()> read) : read_(std::move(read)) {}

    // The names changed (or may have): the next question reads them again.
    void invalidate()
    {
        stale_ = true;
        ++version_;
    }
    // Advanced by every invalidate(): a title cut for an older version may differ now.
    std::uint64_t version() const { return version_; }
    const std::vector<QString>& titles()
    {
        if (stale_) {
            stale_ = false;
            titles_ = read_ ? read_() : std::vector<QString>();
        }
        return titles_;
    }

private:
    std::function<std::vector<QString>()> read_;
    std::vector<QString> titles_;
    std::uint64_t version_ = 0;
    bool stale_ = true;
};

} // namespace glyphora
