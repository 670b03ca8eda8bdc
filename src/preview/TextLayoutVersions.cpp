#include "preview/TextLayoutVersions.h"

#include "foundation/Error.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace glyphora {

namespace fs = std::filesystem;

namespace {

std::optional<TextLayoutVersions::Clock::time_point> modificationDateOf(const fs::path& path)
{
    std::error_code ec;
    auto time = fs::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    return std::chrono::time_point_cast<TextLayoutVersions::Clock::duration>(std::chrono::file_clock::to_sys(time));
}

// "<epoch-ms>.txt" or "<epoch-ms>-<n>.txt".
std::optional<std::int64_t> addedMillisOf(const fs::path& path)
{
    if (path.extension() != ".txt")
        return std::nullopt;
    const std::string stem = path.stem().string();
    std::int64_t ms = 0;
    auto result = std::from_chars(stem.data(), stem.data() + stem.size(), ms);
    if (result.ec != std::errc() || result.ptr == stem.data())
        return std::nullopt;
    if (result.ptr != stem.data() + stem.size() && *result.ptr != '-')
        return std::nullopt;
    return ms;
}

} // namespace

TextLayoutVersions::TextLayoutVersions(fs::path file, std::function<Clock::time_point()> now)
    : file_(std::move(file)), now_(now ? std::move(now) : [] { return Clock::now(); })
{
}

fs::path TextLayoutVersions::storeFor(const fs::path& file)
{
    return file.parent_path() / ".versions" / file.filename();
}

const std::optional<TextLayoutVersions::Version>& TextLayoutVersions::current()
{
    if (!currentFetched_) {
        currentFetched_ = true;
        std::error_code ec;
        if (fs::is_regular_file(file_, ec))
            current_ = Version{file_, modificationDateOf(file_), std::nullopt};
    }
    return current_;
}

const std::vector<TextLayoutVersions::Version>& TextLayoutVersions::versions()
{
    if (!versions_) {
        std::vector<std::pair<std::int64_t, Version>> found;
        std::error_code ec;
        for (fs::directory_iterator it(storeFor(file_), ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError))
                continue;
            auto ms = addedMillisOf(it->path());
            if (!ms)
                continue;
            Version version{it->path(), modificationDateOf(it->path()),
                            Clock::time_point(std::chrono::milliseconds(*ms))};
            found.emplace_back(*ms, std::move(version));
        }
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second.path.filename() < b.second.path.filename();
        });
        versions_.emplace();
        for (auto& [ms, version] : found)
            versions_->push_back(std::move(version));
    }
    return *versions_;
}

bool TextLayoutVersions::isCurrent(const Version& version)
{
    const auto& now = current();
    return now && now->modificationDate && version.modificationDate &&
           *now->modificationDate == *version.modificationDate;
}

bool TextLayoutVersions::hasRecentVersion(std::chrono::seconds interval)
{
    const auto& list = versions();
    auto newest = std::find_if(list.rbegin(), list.rend(), [](const Version& v) { return v.modificationDate; });
    if (newest == list.rend())
        return false;
    const Clock::time_point now = now_();
    Clock::time_point date = *newest->modificationDate;
    if (newest->addedDate && *newest->addedDate >= date && *newest->addedDate <= now)
        date = *newest->addedDate;
    return date > now - interval;
}

void TextLayoutVersions::addVersion(std::chrono::seconds minimumInterval)
{
    if (!current())
        return;
    for (const auto& version : versions())
        if (isCurrent(version))
            return;
    if (hasRecentVersion(minimumInterval))
        return;

    const fs::path store = storeFor(file_);
    std::error_code ec;
    fs::create_directories(store, ec);
    if (ec)
        raise(VersionError::archiveFailed, ec.message());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now_().time_since_epoch()).count();
    fs::path target = store / (std::to_string(ms) + ".txt");
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n)
        target = store / (std::to_string(ms) + "-" + std::to_string(n) + ".txt");
    if (!fs::copy_file(file_, target, fs::copy_options::none, ec) || ec)
        raise(VersionError::archiveFailed, ec.message());
    // The copy stands for the content as it was: it keeps that date.
    auto time = fs::last_write_time(file_, ec);
    if (!ec)
        fs::last_write_time(target, time, ec);
    pruneVersions();
}

void TextLayoutVersions::pruneVersions()
{
    const auto& list = versions();
    if (list.size() <= 21)
        return;
    for (size_t i = 1; i + 20 < list.size(); ++i) {
        std::error_code ec;
        fs::remove(list[i].path, ec);
    }
}

void TextLayoutVersions::removeOtherVersions()
{
    std::error_code ec;
    fs::remove_all(storeFor(file_), ec);
    if (ec)
        raise(VersionError::removeFailed, ec.message());
}

} // namespace glyphora
