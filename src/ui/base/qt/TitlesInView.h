#pragma once
// The names a view shows together, which its cells' titles are told apart
// from when they must be cut (ui/base/qt/TitleElision). The view's owner reads
// them through `read`; it marks them stale when its cells or their names
// change, and they are read again, once, when a title next asks. Cells that
// drew a title before ask again when the owner says the names changed; the
// version moves only when the names read are not the ones read before, so
// that cells filled again with the same fonts (the same names in view after
// a new list, a preview that came) cut nothing again.
//
// Main thread only.

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace glyphora {

class TitlesInView {
public:
    explicit TitlesInView(std::function<std::vector<QString>()> read) : read_(std::move(read)) {}

    // The names changed (or may have): the next question reads them again.
    void invalidate() { stale_ = true; }
    // Advanced when the names read after an invalidate() differ from those
    // read before: a title cut for an older version may differ now.
    std::uint64_t version()
    {
        refresh();
        return version_;
    }
    const std::vector<QString>& titles()
    {
        refresh();
        return titles_;
    }

private:
    void refresh()
    {
        if (!stale_)
            return;
        stale_ = false;
        std::vector<QString> read = read_ ? read_() : std::vector<QString>();
        if (read != titles_ || !readOnce_)
            ++version_;
        readOnce_ = true;
        titles_ = std::move(read);
    }

    std::function<std::vector<QString>()> read_;
    std::vector<QString> titles_;
    std::uint64_t version_ = 0;
    bool stale_ = true;
    bool readOnce_ = false;
};

} // namespace glyphora
