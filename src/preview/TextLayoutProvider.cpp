#include "preview/TextLayoutProvider.h"

#include "foundation/Error.h"
#include "foundation/FileNameGenerator.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/TextHelpers.h"
#include "base/paths/Paths.h"
#include "platform/facilities/trash/Trash.h"
#include "preview/TextLayoutExporter.h"
#include "preview/TextLayoutParser.h"
#include "preview/PrivateFileWriting.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphora {

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kSaveArchiveInterval{600};

// Writes through a synced temporary file in the same folder and renames it
// over the target, so the target holds either its old or its new text.
void writeAtomically(const fs::path& file, const std::string& text)
{
    std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        raise(TextLayoutProvider::LayoutError::writeFailed, std::strerror(errno));
    ::fchmod(fd, 0644);
    const bool ok = writeAllAndSync(fd, text);
    const int writeErrno = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(pattern.c_str());
        raise(TextLayoutProvider::LayoutError::writeFailed, std::strerror(ok ? errno : writeErrno));
    }
    if (::rename(pattern.c_str(), file.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(pattern.c_str());
        raise(TextLayoutProvider::LayoutError::writeFailed, std::strerror(renameErrno));
    }
}

std::string stemOf(const fs::path& file) { return file.stem().string(); }

} // namespace

std::string decodeLayoutText(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    auto cont = [&](size_t k) { return k < bytes.size() && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80; };
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        size_t length = b < 0x80 ? 1 : (b >= 0xC2 && b <= 0xDF) ? 2 : (b >= 0xE0 && b <= 0xEF) ? 3
                                 : (b >= 0xF0 && b <= 0xF4) ? 4 : 0;
        bool valid = length > 0;
        for (size_t k = 1; valid && k < length; ++k)
            valid = cont(i + k);
        if (valid && length >= 3) {
            const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
            // Overlong forms, surrogates and values above U+10FFFF.
            if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0) || (b == 0xF0 && b1 < 0x90) ||
                (b == 0xF4 && b1 >= 0x90))
                valid = false;
        }
        if (valid) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

TextLayoutProvider::TextLayoutProvider(Preferences& prefs, const Preferences::Key<std::string>& storageKey,
                                       Options options)
    : prefs_(prefs), storageKey_(storageKey), options_(std::move(options))
{
    customLayouts_ = parseCustomLayouts();
    // A remembered layout whose file does not read is forgotten, so that the
    // next start opens the default rather than the same file again.
    const std::string remembered = prefs_.string(storageKey_);
    for (const auto& layout : customLayouts_)
        if (layout.id.name == remembered && layout.blocks == fallback().blocks) {
            Logger::warning({"Forgetting the unreadable layout", remembered});
            prefs_.storage()->remove(storageKey_.name);
            break;
        }
}

const TextLayout& TextLayoutProvider::fallback() const
{
    static const TextLayout layout{
        TextLayout::ID{"", std::nullopt, std::nullopt},
        {TextBlock::make({.content = "\u26A0\uFE0F " + tr("detail.text.layout.parse.fail", "Could not parse layout",
                                                          "Shown in place of a layout file that cannot be read"),
                          .paragraphSpacing = 0,
                          .align = TextBlock::Alignment::center})}};
    return layout;
}

std::string TextLayoutProvider::fileComponent(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '/')
            out += '-';
        else if (c != '\0')
            out += c;
    }
    size_t dots = out.find_first_not_of('.');
    out.erase(0, dots == std::string::npos ? out.size() : dots);
    // NAME_MAX less ".txt" and room for a temporary suffix.
    out = std::string(utf8Prefix(out, 200));
    if (out.empty())
        out = "Layout";
    return out;
}

fs::path TextLayoutProvider::layoutsDirectory() const
{
    fs::path folder = options_.folder.empty() ? paths::applicationSupport() / "layouts" : options_.folder;
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            raise(LayoutError::folderUnavailable, ec.message());
    }
    if (!fs::is_directory(folder, ec))
        raise(LayoutError::folderUnavailable, "not a folder");
    return folder;
}

fs::path TextLayoutProvider::fileFor(const std::string& name) const
{
    return layoutsDirectory() / (fileComponent(name) + ".txt");
}

std::vector<TextLayout> TextLayoutProvider::parseCustomLayouts() const
{
    std::vector<fs::path> files;
    try {
        const fs::path folder = layoutsDirectory();
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& path = it->path();
            const std::string name = path.filename().string();
            std::error_code typeError;
            if (name.empty() || name.front() == '.' || it->is_directory(typeError))
                continue;
            if (path.extension() == ".txt")
                files.push_back(path);
        }
        if (ec)
            raise(LayoutError::folderUnavailable, ec.message());
    } catch (const ErrorBase& error) {
        Logger::error({"Could not get custom layouts", error.message()});
        return {};
    }
    std::sort(files.begin(), files.end());
    std::vector<TextLayout> layouts;
    for (const auto& file : files)
        if (auto layout = readCustomLayout(file))
            layouts.push_back(std::move(*layout));
    return layouts;
}

std::optional<TextLayout> TextLayoutProvider::readCustomLayout(const fs::path& file) const
{
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size > kMaxLayoutFileBytes) {
        Logger::warning({"Could not read custom layout", ec ? ec.message() : "file too large"});
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        Logger::warning({"Could not read custom layout", std::strerror(errno)});
        return std::nullopt;
    }
    TextLayout::ID id{stemOf(file), std::nullopt, std::nullopt};
    if (auto layout = TextLayoutParser().parse(decodeLayoutText(bytes), id))
        return layout;
    return TextLayout{id, fallback().blocks};
}

std::optional<TextLayout> TextLayoutProvider::builtInLayout(const std::string& name)
{
    for (const auto& layout : TextLayout::builtInLayouts())
        if (layout.id.name == name)
            return layout;
    return std::nullopt;
}

std::optional<TextLayout> TextLayoutProvider::find(const TextLayout::ID& id) const
{
    for (const auto& layout : customLayouts_)
        if (layout.id.name == id.name)
            return TextLayout{id, layout.blocks};
    return std::nullopt;
}

std::optional<TextLayout> TextLayoutProvider::layoutFor(const TextLayout::ID& id) const
{
    if (auto found = find(id))
        return found;
    return builtInLayout(id.name);
}

TextLayout TextLayoutProvider::currentLayout() const
{
    const std::string name = prefs_.string(storageKey_);
    auto builtIn = builtInLayout(name);
    TextLayout::ID id = builtIn ? builtIn->id : TextLayout::ID{name, std::nullopt, std::nullopt};
    if (auto found = find(id))
        return *found;
    if (builtIn)
        return *builtIn;
    if (auto book = find(TextLayout::book().id))
        return *book;
    return TextLayout::book();
}

std::vector<TextLayout> TextLayoutProvider::availableLayouts()
{
    customLayouts_ = parseCustomLayouts();
    std::vector<TextLayout> own;
    for (const auto& layout : customLayouts_)
        if (!layout.id.userFriendlyName && !builtInLayout(layout.id.name))
            own.push_back(layout);
    return own;
}

void TextLayoutProvider::reloadCustomLayouts(const TextLayout& layout)
{
    for (auto& cached : customLayouts_)
        if (cached.id.name == layout.id.name) {
            cached = TextLayout{cached.id, layout.blocks};
            return;
        }
    customLayouts_ = parseCustomLayouts();
}

void TextLayoutProvider::save(const TextLayout& layout)
{
    const std::string text = TextLayoutExporter("---").exportLayout(layout);
    const fs::path file = fileFor(layout.id.name);
    try {
        Versions(file, options_.now).addVersion(kSaveArchiveInterval);
    } catch (const ErrorBase&) {
        // The save goes ahead without an archived copy.
    }
    writeAtomically(file, text);
    reloadCustomLayouts(layout);
}

bool TextLayoutProvider::createExclusive(const fs::path& file, const std::string& text) const
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        raise(LayoutError::writeFailed, std::strerror(errno));
    }
    const bool ok = writeAllAndSync(fd, text);
    const int writeErrno = errno;
    if (::close(fd) != 0 || !ok) {
        ::unlink(file.c_str());
        raise(LayoutError::writeFailed, std::strerror(writeErrno));
    }
    return true;
}

TextLayout TextLayoutProvider::createUnique(const std::string& baseName, const std::string& copySuffix,
                                            bool skipFirst, const std::vector<TextBlock>& blocks)
{
    const std::string text = TextLayoutExporter("---").exportLayout(TextLayout{{}, blocks});
    const fs::path folder = layoutsDirectory();
    FileNameGenerator names(folder / (fileComponent(baseName) + ".txt"), copySuffix);
    if (skipFirst)
        names.next();
    // Enough for any folder a person keeps; a bound all the same.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const fs::path candidate = names.next();
        const std::string stem = stemOf(candidate);
        if (stem.empty() || stem.front() == '.')
            continue;
        if (createExclusive(candidate, text))
            return TextLayout{TextLayout::ID{stem, std::nullopt, std::nullopt}, blocks};
    }
    raise(LayoutError::writeFailed, "no free name");
}

TextLayout TextLayoutProvider::duplicate(const TextLayout& layout)
{
    const std::string base = layout.id.userFriendlyName.value_or(layout.id.name);
    return createUnique(base, tr("copy", "copy", "File name copy suffix, e.g. 'myfile copy 2.ttf'"), true,
                        layout.blocks);
}

TextLayout TextLayoutProvider::createLayout()
{
    const TextLayout& tmpl = TextLayout::newLayoutTemplate();
    return createUnique(tmpl.id.name, "", false, tmpl.blocks);
}

std::optional<TextLayoutProvider::Versions> TextLayoutProvider::versions(const TextLayout::ID& id) const
{
    try {
        return Versions(fileFor(id.name), options_.now);
    } catch (const ErrorBase&) {
        return std::nullopt;
    }
}

void TextLayoutProvider::revert(const TextLayout::ID& id, const Versions::Version& version)
{
    const fs::path file = fileFor(id.name);
    // Only a version from this file's own history may replace it.
    std::error_code ec;
    if (version.path.parent_path() != Versions::storeFor(file))
        raise(LayoutError::writeFailed, "not a version of this layout");
    try {
        Versions(file, options_.now).addVersion(std::chrono::seconds(0));
    } catch (const ErrorBase&) {
    }
    const auto size = fs::file_size(version.path, ec);
    if (ec || size > kMaxLayoutFileBytes)
        raise(LayoutError::writeFailed, ec ? ec.message() : "version too large");
    std::ifstream in(version.path, std::ios::binary);
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)))
        raise(LayoutError::writeFailed, "could not read version");
    writeAtomically(file, bytes);
    if (auto layout = readCustomLayout(file))
        reloadCustomLayouts(*layout);
}

void TextLayoutProvider::removeVersions(const TextLayout::ID& id)
{
    Versions(fileFor(id.name), options_.now).removeOtherVersions();
}

void TextLayoutProvider::remove(const TextLayout::ID& id)
{
    const fs::path file = fileFor(id.name);
    std::error_code ec;
    if (fs::symlink_status(file, ec).type() == fs::file_type::not_found) {
        // Nothing to trash; a stray history goes all the same.
        try {
            Versions(file, options_.now).removeOtherVersions();
        } catch (const ErrorBase&) {
        }
        return;
    }
    // Trash first: when that fails the file and its history both stay.
    if (options_.trash)
        options_.trash(file);
    else
        Trash().moveToTrash(file);
    try {
        Versions(file, options_.now).removeOtherVersions();
    } catch (const ErrorBase&) {
    }
    customLayouts_.erase(std::remove_if(customLayouts_.begin(), customLayouts_.end(),
                                        [&](const TextLayout& layout) { return layout.id.name == id.name; }),
                         customLayouts_.end());
}

TextLayout::ID TextLayoutProvider::rename(const TextLayout::ID& id, const std::string& newName)
{
    const std::string name = trimmingWhiteSpaceAndNewlines(newName);
    if (name.empty())
        raise(LayoutError::invalidName, "an empty name");
    const fs::path from = fileFor(id.name);
    const fs::path to = fileFor(name);
    if (to == from)
        return TextLayout::ID{stemOf(to), std::nullopt, std::nullopt};
    if (builtInLayout(stemOf(to)))
        raise(LayoutError::nameTaken, name + " is a built-in layout");
    // Never over another layout's file, even one made meanwhile.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error == EEXIST)
            raise(LayoutError::nameTaken, name);
        raise(LayoutError::moveFailed, std::strerror(error));
    }
    // The history goes with the file; a history that cannot move is left.
    std::error_code ec;
    const fs::path history = Versions::storeFor(from);
    if (fs::exists(history, ec) && !fs::exists(Versions::storeFor(to), ec)) {
        fs::create_directories(Versions::storeFor(to).parent_path(), ec);
        fs::rename(history, Versions::storeFor(to), ec);
        if (ec)
            Logger::warning({"Could not move layout history", id.name, ec.message()});
    }
    const TextLayout::ID renamed{stemOf(to), std::nullopt, std::nullopt};
    if (prefs_.string(storageKey_) == id.name)
        prefs_.set(renamed.name, storageKey_);
    for (TextLayout& layout : customLayouts_)
        if (layout.id.name == id.name)
            layout.id = renamed;
    return renamed;
}

fs::path TextLayoutProvider::revealURL(const std::optional<TextLayout::ID>& id) const
{
    const fs::path folder = layoutsDirectory();
    std::vector<fs::path> entries;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    if (ec)
        return folder;
    std::sort(entries.begin(), entries.end());
    if (id) {
        for (const auto& entry : entries)
            if (stemOf(entry) == id->name)
                return entry;
    }
    for (const auto& entry : entries)
        if (entry.filename().string().front() != '.')
            return entry;
    return folder;
}

void TextLayoutProvider::migrateLayoutPresets()
{
    const fs::path folder = layoutsDirectory();
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt")
            files.push_back(it->path());
    if (ec)
        raise(LayoutError::folderUnavailable, ec.message());
    for (const auto& file : files) {
        const std::string builtInName = "_" + stemOf(file);
        if (!builtInLayout(builtInName))
            continue;
        const fs::path target = folder / (builtInName + ".txt");
        if (fs::symlink_status(target, ec).type() != fs::file_type::not_found)
            continue;
        fs::rename(file, target, ec);
        if (ec)
            raise(LayoutError::moveFailed, ec.message());
    }
}

} // namespace glyphora
