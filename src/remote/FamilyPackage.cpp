#include "remote/FamilyPackage.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/TextHelpers.h"
#include "parsing/FontTrait.h"
#include "base/dispatch/ConcurrentPerform.h"
#include "remote/RemoteDownloader.h"

#include <libdeflate.h>
#include <zip.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

namespace glyphora::FamilyPackage {

namespace {

using DownloadError = RemoteDownloader::DownloadError;
using Format = GoogleSourceState::ItemFormat;

[[noreturn]] void refuse(std::string message)
{
    throw Error<DownloadError>(DownloadError::failedExtracting, std::move(message));
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

std::string substituted(std::string_view text)
{
    static constexpr std::string_view replaced = " /*<>?%:|\"\\";
    std::string result(text);
    for (char& c : result)
        if (replaced.find(c) != std::string_view::npos)
            c = '-';
    return result;
}

struct Fd {
    int fd = -1;
    explicit Fd(int fd) : fd(fd) {}
    Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd, other.fd);
        return *this;
    }
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct Archive {
    zip_t* handle = nullptr;
    ~Archive()
    {
        if (handle)
            zip_discard(handle);
    }
};

// The entry's path split into components; refuses what could leave the folder.
std::vector<std::string> checkedComponents(std::string_view name, bool& isDirectory)
{
    isDirectory = !name.empty() && name.back() == '/';
    if (isDirectory)
        name.remove_suffix(1);
    if (name.empty() || name.front() == '/')
        refuse("entry path is empty or absolute");
    std::vector<std::string> components;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find('/', start);
        std::string_view component = name.substr(start, end == std::string_view::npos ? name.npos : end - start);
        if (component.empty() || component == "." || component == "..")
            refuse("entry path with an empty, \".\" or \"..\" component: " + std::string(name));
        for (unsigned char c : component)
            if (c == '\\' || isControl(c))
                refuse("entry path with a backslash or control character");
        components.emplace_back(component);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return components;
}

bool isLinkOrDevice(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return true;
    if (system != ZIP_OPSYS_UNIX)
        return false;
    const mode_t type = (attributes >> 16) & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

Fd openFolder(int parent, const std::string& name, bool create)
{
    if (create && ::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST)
        refuse("could not create folder " + name + ": " + std::strerror(errno));
    Fd folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.fd < 0)
        refuse("could not open folder " + name + ": " + std::strerror(errno));
    return folder;
}

struct Entry {
    zip_uint64_t index;
    std::string path;
    std::vector<std::string> components;
    bool isDirectory;
    zip_uint64_t size;
    // How the entry is stored, when the archive says so.
    std::optional<zip_uint16_t> method = std::nullopt;
    zip_uint64_t compressedSize = 0;
    std::optional<zip_uint32_t> crc = std::nullopt;
    bool encrypted = false;
};

void writeAll(int fd, const char* bytes, std::size_t size, const std::string& path)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t w = ::write(fd, bytes + done, size - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            refuse("could not write " + path + ": " + std::strerror(errno));
        done += std::size_t(w);
    }
}

// Whole deflated entries up to this size are inflated in one call, which is
// several times faster than zlib's stream; larger ones stream through libzip.
constexpr zip_uint64_t wholeInflateLimit = 64ull << 20;

// A buffer that grows but is never cleared: every byte is overwritten before it is read.
struct ScratchBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    char* reserve(std::size_t size)
    {
        if (size > capacity) {
            bytes.reset();
            capacity = 0;
            bytes = std::make_unique_for_overwrite<char[]>(size);
            capacity = size;
        }
        return bytes.get();
    }
};

// The buffers and decompressor of whole-entry inflating.
struct Inflater {
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    ScratchBuffer compressed;
    ScratchBuffer inflated;
    Inflater() = default;
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    ~Inflater()
    {
        if (decompressor)
            libdeflate_free_decompressor(decompressor);
    }
};

// Inflaters kept from one package to the next. Fresh memory for every
// package can cost as much as inflating it, and each transfer ends on a
// thread of its own, so they are kept here rather than per thread: one for
// each entry a package may unpack at once, none holding more than
// `keptBytesLimit` and all together no more than `keptBytesTotal`, until the
// sync lets them go.
class InflaterPool {
public:
    static InflaterPool& shared()
    {
        // Never destroyed: a transfer's thread may still hand one back at exit.
        static auto* pool = new InflaterPool;
        return *pool;
    }

    std::unique_ptr<Inflater> take()
    {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<Inflater> inflater = std::move(idle_.back());
                idle_.pop_back();
                keptBytes_ -= bytesOf(*inflater);
                return inflater;
            }
        }
        return std::make_unique<Inflater>();
    }

    void give(std::unique_ptr<Inflater> inflater)
    {
        if (!inflater || !inflater->decompressor)
            return;
        const std::size_t bytes = bytesOf(*inflater);
        if (bytes > keptBytesLimit)
            return;
        std::lock_guard lock(mutex_);
        if (idle_.size() < keptInflaters() && keptBytes_ + bytes <= keptBytesTotal) {
            keptBytes_ += bytes;
            idle_.push_back(std::move(inflater));
        }
    }

    void clear()
    {
        std::vector<std::unique_ptr<Inflater>> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(idle_);
        keptBytes_ = 0;
    }

private:
    static constexpr std::size_t keptBytesLimit = std::size_t(32) << 20;
    static constexpr std::size_t keptBytesTotal = std::size_t(128) << 20;

    static std::size_t bytesOf(const Inflater& inflater)
    {
        return inflater.compressed.capacity + inflater.inflated.capacity;
    }
    static std::size_t keptInflaters() { return std::max(4u, std::thread::hardware_concurrency()); }

    std::mutex mutex_;
    std::vector<std::unique_ptr<Inflater>> idle_;
    std::size_t keptBytes_ = 0;

};

// One extraction's inflater, back to the pool when the extraction ends.
struct PooledInflater {
    std::unique_ptr<Inflater> inflater = InflaterPool::shared().take();
    PooledInflater() = default;
    PooledInflater(const PooledInflater&) = delete;
    PooledInflater& operator=(const PooledInflater&) = delete;
    ~PooledInflater() { InflaterPool::shared().give(std::move(inflater)); }
};

bool inflatesWhole(const Entry& entry, const Inflater& inflater)
{
    return inflater.decompressor && entry.method == ZIP_CM_DEFLATE && entry.crc && !entry.encrypted &&
           entry.size <= wholeInflateLimit && entry.compressedSize <= wholeInflateLimit;
}

// Reads the entry's deflated bytes, inflates them to exactly the declared
// size and checks them against the declared CRC-32 before anything is written.
void inflateWhole(zip_t* archive, const Entry& entry, Inflater& inflater, int fd)
{
    zip_file_t* source = zip_fopen_index(archive, entry.index, ZIP_FL_COMPRESSED);
    if (!source)
        refuse("could not read " + entry.path + ": " + zip_strerror(archive));
    const std::size_t compressedSize = std::size_t(entry.compressedSize);
    char* compressed = inflater.compressed.reserve(compressedSize);
    std::size_t have = 0;
    while (have < compressedSize) {
        const zip_int64_t n = zip_fread(source, compressed + have, compressedSize - have);
        if (n <= 0)
            break;
        have += std::size_t(n);
    }
    zip_fclose(source);
    if (have != compressedSize)
        refuse("could not read " + entry.path + ": cut short");
    const std::size_t size = std::size_t(entry.size);
    char* inflated = inflater.inflated.reserve(size);
    std::size_t produced = 0;
    const libdeflate_result result =
        libdeflate_deflate_decompress(inflater.decompressor, compressed, have, inflated, size, &produced);
    // A stream that would run past the declared size is refused like a short one.
    if (result != LIBDEFLATE_SUCCESS || produced != size)
        refuse("entry does not inflate to its declared size: " + entry.path);
    if (libdeflate_crc32(0, inflated, produced) != *entry.crc)
        refuse("CRC mismatch: " + entry.path);
    writeAll(fd, inflated, produced, entry.path);
}

// `written` counts the bytes that came out of every entry of the package so far.
void writeEntry(zip_t* archive, const Entry& entry, int root, std::atomic<std::uint64_t>& written,
                const Limits& limits, Inflater& inflater)
{
    Fd folder(::dup(root));
    const std::size_t folders = entry.isDirectory ? entry.components.size() : entry.components.size() - 1;
    for (std::size_t i = 0; i < folders; ++i)
        folder = openFolder(folder.fd, entry.components[i], true);
    if (entry.isDirectory)
        return;
    Fd file(::openat(folder.fd, entry.components.back().c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.fd < 0)
        refuse("could not create " + entry.path + ": " + std::strerror(errno));
    if (inflatesWhole(entry, inflater)) {
        if (written.fetch_add(entry.size) + entry.size > limits.maxTotalBytes)
            refuse("entry larger than declared or package too large: " + entry.path);
        inflateWhole(archive, entry, inflater, file.fd);
        if (::close(std::exchange(file.fd, -1)) != 0)
            refuse("could not write " + entry.path + ": " + std::strerror(errno));
        return;
    }
    zip_file_t* source = zip_fopen_index(archive, entry.index, 0);
    if (!source)
        refuse("could not read " + entry.path + ": " + zip_strerror(archive));
    const auto fail = [&](std::string message) {
        zip_fclose(source);
        refuse(std::move(message));
    };
    // The library checks the CRC-32 of what it hands out here.
    std::array<char, 16384> buffer;
    std::uint64_t entryBytes = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(source, buffer.data(), buffer.size());
        if (n < 0)
            fail("could not read " + entry.path + ": " + zip_file_strerror(source));
        if (n == 0)
            break;
        entryBytes += std::uint64_t(n);
        const std::uint64_t total = written.fetch_add(std::uint64_t(n)) + std::uint64_t(n);
        // The sizes in the directory are the archive's word: count what really comes out.
        if (entryBytes > entry.size || total > limits.maxTotalBytes)
            fail("entry larger than declared or package too large: " + entry.path);
        std::size_t done = 0;
        while (done < std::size_t(n)) {
            const ssize_t w = ::write(file.fd, buffer.data() + done, std::size_t(n) - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                fail("could not write " + entry.path + ": " + std::strerror(errno));
            done += std::size_t(w);
        }
    }
    zip_fclose(source);
    if (::close(std::exchange(file.fd, -1)) != 0)
        refuse("could not write " + entry.path + ": " + std::strerror(errno));
}

// Entries unpack side by side, each worker with an archive handle of its own
// (a libzip handle is for one thread at a time) and an inflater from the pool.
// A worker is worth its extra handle from this many bytes to unpack on.
constexpr std::uint64_t bytesPerWorker = 256u << 10;
// What the workers of one package may hold in inflating buffers at once.
constexpr std::uint64_t inflatingBudget = std::uint64_t(256) << 20;

std::size_t workerCount(const std::vector<const Entry*>& entries)
{
    std::uint64_t bytes = 0;
    std::uint64_t largestBuffers = 0;
    for (const Entry* entry : entries) {
        bytes += entry->size;
        if (entry->size <= wholeInflateLimit && entry->compressedSize <= wholeInflateLimit)
            largestBuffers = std::max(largestBuffers, entry->size + entry->compressedSize);
    }
    const std::uint64_t byBytes = 1 + bytes / bytesPerWorker;
    const std::uint64_t byMemory = std::max<std::uint64_t>(1, inflatingBudget / std::max<std::uint64_t>(1, largestBuffers));
    const std::uint64_t hardware = std::max(1u, std::thread::hardware_concurrency());
    return std::size_t(std::min({std::uint64_t(entries.size()), byBytes, byMemory, hardware}));
}

// Writes every entry into the folder `root`; the first failure stops the
// handing out of further entries and is rethrown once the entries under way
// have returned, so nothing writes into the folder after this returns.
void writeEntries(zip_t* archive, const std::filesystem::path& archivePath, const std::vector<const Entry*>& entries,
                  int root, const Limits& limits, const GoogleAPI::Family& family)
{
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    concurrentPerform(workerCount(entries), [&](std::size_t worker) {
        Archive own;
        if (worker > 0) {
            own.handle = zip_open(archivePath.c_str(), ZIP_RDONLY, nullptr);
            if (!own.handle) {
                failed = true;
                refuse("could not read archive " + archivePath.string());
            }
        }
        zip_t* handle = worker > 0 ? own.handle : archive;
        PooledInflater pooled;
        for (std::size_t i = next++; i < entries.size() && !failed; i = next++) {
            try {
                writeEntry(handle, *entries[i], root, written, limits, *pooled.inflater);
            } catch (const Error<DownloadError>& error) {
                failed = true;
                Logger::error({"Could not extract archive", family.name, entries[i]->path, error.message()});
                throw;
            } catch (...) {
                failed = true;
                throw;
            }
        }
    });
}

bool startsWithStatic(std::string_view path) { return path.starts_with("static/"); }

bool endsWithTtf(std::string_view path) { return path.ends_with(".ttf"); }

} // namespace

std::string subfolderName(std::string_view familyName) { return substituted(lowercased(familyName)); }

bool isSafeComponent(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.front() == '.')
        return false;
    for (unsigned char c : name)
        if (c == '/' || isControl(c))
            return false;
    return true;
}

std::map<std::string, std::string> fileTargets(const GoogleAPI::Family& family)
{
    const std::string folder = subfolderName(family.name);
    std::map<std::string, std::string> targets;
    for (const auto& [variant, url] : family.files) {
        // The extension of the URL's path: after the last "/" and the last ".", before any query.
        std::string_view path(url);
        path = path.substr(0, path.find_first_of("?#"));
        const auto scheme = path.find("://");
        if (scheme != std::string_view::npos) {
            const auto slash = path.find('/', scheme + 3);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
        }
        std::string_view last = path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
        const auto dot = last.rfind('.');
        std::string extension = dot == std::string_view::npos || dot + 1 == last.size() ? "ttf"
                                                                                          : std::string(last.substr(dot + 1));
        std::string name = folder + "-" + substituted(variant) + "." + extension;
        if (!isSafeComponent(name) || !isSafeComponent(folder))
            refuse("not a file name: " + name);
        targets.emplace(std::move(name), url);
    }
    return targets;
}

std::vector<Tag> classificationTag(const GoogleAPI::Family& family)
{
    using Style = FontTrait::Style;
    static const std::pair<std::string_view, Style::Case> styles[] = {
        {"serif", Style::serif},           {"sans-serif", Style::sans},       {"handwriting", Style::script},
        {"display", Style::ornamental},    {"monospace", Style::monospaced},  {"symbolic", Style::symbolic},
    };
    for (const auto& [category, style] : styles)
        if (family.category == category)
            return {Tag::style(style)};
    Logger::warning({"Unknown style category", family.category});
    return {};
}

std::filesystem::path makeStagingFolder(const std::filesystem::path& target)
{
    std::string name = ".";
    name += target.filename().native();
    name += ".partial-XXXXXX";
    std::string pattern = (target.parent_path() / name).native();
    if (!::mkdtemp(pattern.data()))
        throw Error<DownloadError>(DownloadError::couldNotCreateDir,
                                   target.parent_path().string() + ": " + std::strerror(errno));
    return pattern;
}

std::size_t removeStagingFolders(const std::filesystem::path& folder, const std::filesystem::path* target)
{
    const std::string prefix = target ? "." + target->filename().native() + ".partial-" : std::string(".");
    std::size_t removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        // The names makeStagingFolder gives: "." + folder name + ".partial-" + six characters.
        const auto marker = name.rfind(".partial-");
        if (!name.starts_with(prefix) || marker == std::string::npos || marker == 0 ||
            name.size() != marker + std::string_view(".partial-").size() + 6)
            continue;
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        std::error_code removeError;
        std::filesystem::remove_all(it->path(), removeError);
        if (removeError) {
            Logger::warning({"Could not remove staging folder", it->path().string(), removeError.message()});
            continue;
        }
        Logger::info({"Removed staging folder of an unpack that did not finish", it->path().string()});
        ++removed;
    }
    return removed;
}

void replaceFolder(const std::filesystem::path& staged, const std::filesystem::path& target)
{
    struct stat parent {};
    if (::lstat(target.parent_path().c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode))
        throw Error<DownloadError>(DownloadError::couldNotCreateDir, "not a folder: " + target.parent_path().string());
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EEXIST ||
        ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0)
        throw Error<DownloadError>(DownloadError::couldNotRemoveDir, target.string() + ": " + std::strerror(errno));
    // The old folder (or a link that stood there) now has the staged name;
    // remove_all removes a link without following it.
    std::error_code error;
    std::filesystem::remove_all(staged, error);
    if (error)
        Logger::warning({"Could not remove replaced folder", staged.string(), error.message()});
}

Format extract(const std::filesystem::path& archivePath, const std::filesystem::path& folder, Format preferred,
               const GoogleAPI::Family& family, const Limits& limits)
{
    Archive archive;
    int code = 0;
    archive.handle = zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive.handle) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string message = zip_error_strerror(&error);
        zip_error_fini(&error);
        Logger::error({"Could not read archive", family.name, message});
        throw Error<DownloadError>(DownloadError::couldNotReadArchive, message);
    }
    const zip_int64_t count = zip_get_num_entries(archive.handle, 0);
    if (count < 0 || std::uint64_t(count) > limits.maxEntries)
        refuse("too many entries: " + std::to_string(count));

    // Every entry is checked before anything is written.
    std::vector<Entry> entries;
    std::uint64_t declared = 0;
    bool hasStaticFolder = false;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.handle, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE))
            refuse("unreadable entry");
        Entry entry{i, stat.name, {}, false, stat.size};
        if (stat.valid & ZIP_STAT_COMP_METHOD)
            entry.method = stat.comp_method;
        if (stat.valid & ZIP_STAT_COMP_SIZE)
            entry.compressedSize = stat.comp_size;
        if (stat.valid & ZIP_STAT_CRC)
            entry.crc = stat.crc;
        entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        entry.components = checkedComponents(entry.path, entry.isDirectory);
        // A name without the UTF-8 flag is read as CP 437, which shows control
        // bytes as symbols: the stored bytes are checked too.
        const char* raw = zip_get_name(archive.handle, i, ZIP_FL_ENC_RAW);
        bool rawIsDirectory = false;
        if (!raw)
            refuse("unreadable entry name");
        checkedComponents(raw, rawIsDirectory);
        if (isLinkOrDevice(archive.handle, i))
            refuse("link or device entry: " + entry.path);
        declared += stat.size;
        if (declared > limits.maxTotalBytes)
            refuse("package too large");
        // A stored entry is its own size; a compressed one may inflate only
        // so far past what it takes in the archive.
        if (!entry.isDirectory && stat.size > limits.ratioFloorBytes &&
            (!(stat.valid & ZIP_STAT_COMP_SIZE) || stat.size / std::max<zip_uint64_t>(stat.comp_size, 1) > limits.maxRatio))
            refuse("entry inflates too far past its compressed size: " + entry.path);
        hasStaticFolder = hasStaticFolder || startsWithStatic(entry.path);
        entries.push_back(std::move(entry));
    }
    if (hasStaticFolder != family.isVariable)
        Logger::warning({"Unexpected static/variable Google font", family.name,
                         family.isVariable ? "variable" : "not variable"});

    Fd root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (root.fd < 0)
        refuse("could not open " + folder.string() + ": " + std::strerror(errno));
    std::vector<const Entry*> selected;
    for (const Entry& entry : entries) {
        bool keep = true;
        if (hasStaticFolder && preferred == Format::static_)
            keep = startsWithStatic(entry.path) || !endsWithTtf(entry.path);
        else if (hasStaticFolder && preferred == Format::variable)
            keep = !startsWithStatic(entry.path);
        if (keep)
            selected.push_back(&entry);
    }
    // An empty package would replace the family's files with nothing.
    std::uint64_t selectedBytes = 0;
    bool hasFile = false;
    for (const Entry* entry : selected) {
        hasFile = hasFile || !entry->isDirectory;
        selectedBytes += entry->size;
    }
    if (!hasFile)
        refuse("the package holds no file");
    if (limits.syncBytes &&
        limits.syncBytes->fetch_add(selectedBytes) + selectedBytes > limits.maxSyncBytes)
        refuse("the packages of this sync are too large together");
    writeEntries(archive.handle, archivePath, selected, root.fd, limits, family);
    return hasStaticFolder ? preferred : Format::static_;
}

void releaseBuffers() { InflaterPool::shared().clear(); }

Format install(const std::filesystem::path& archive, const std::filesystem::path& target, Format preferred,
               const GoogleAPI::Family& family, const Limits& limits)
{
    if (!isSafeComponent(target.filename().string()))
        refuse("not a folder name: " + target.filename().string());
    removeStagingFolders(target.parent_path(), &target);
    const std::filesystem::path staged = makeStagingFolder(target);
    try {
        const Format kept = extract(archive, staged, preferred, family, limits);
        replaceFolder(staged, target);
        return kept;
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove_all(staged, ignored);
        throw;
    }
}

} // namespace glyphora::FamilyPackage
