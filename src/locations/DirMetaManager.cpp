#include "locations/DirMetaManager.h"

#include "foundation/BoundedJson.h"
#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "locations/GoogleSourceState.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using json = nlohmann::json;
using MetaError = DirMetaManager::MetaError;

[[noreturn]] void malformed(const std::string& what) { raise(MetaError::malformed, what); }

[[noreturn]] void failed(int errorNumber, const fs::path& path, const char* what)
{
    throw std::system_error(errorNumber, std::generic_category(), std::string(what) + " " + path.string());
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release()
    {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

std::int64_t versionFrom(const json& value)
{
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            malformed("\"version\" is out of range");
        return static_cast<std::int64_t>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    if (value.is_number_float()) {
        double number = value.get<double>();
        if (std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.0e18)
            return static_cast<std::int64_t>(number);
    }
    malformed("\"version\" is not an integer");
}

Remote remoteFrom(const json& value)
{
    if (!value.is_object())
        malformed("\"remote\" is not an object");
    auto type = value.find("type");
    if (type == value.end() || !type->is_string())
        malformed("\"remote.type\" is missing");
    auto remoteType = Remote::remoteType(type->get_ref<const std::string&>());
    if (!remoteType)
        malformed("\"remote.type\" is not a known remote: " + type->get<std::string>());
    auto lastSync = value.find("lastSync");
    if (lastSync == value.end() || !lastSync->is_number())
        malformed("\"remote.lastSync\" is missing or not a number");
    auto state = value.find("state");
    if (state == value.end() || state->is_null())
        malformed("\"remote.state\" is missing");

    Remote remote;
    remote.type = *remoteType;
    remote.lastSync = stored::fromSeconds(lastSync->get<double>());
    try {
        remote.state = std::make_shared<const GoogleSourceState>(GoogleSourceState::decode(*state));
    } catch (const Error<GoogleSourceState::DecodingError>& error) {
        malformed(error.message());
    }
    return remote;
}

} // namespace

const char* Remote::rawValue(RemoteType type)
{
    switch (type) {
    case RemoteType::Google: return "Google";
    }
    return "Google";
}

std::optional<Remote::RemoteType> Remote::remoteType(std::string_view rawValue)
{
    if (rawValue == "Google")
        return RemoteType::Google;
    return std::nullopt;
}

fs::path DirMetaManager::url(const fs::path& folder) const { return folder / filename; }

std::string DirMetaManager::encode(const DirMeta& meta)
{
    json object = {{"description", meta.description}, {"version", meta.version}};
    if (meta.remote) {
        if (!meta.remote->state)
            throw std::invalid_argument("a remote location's marker needs the remote's state");
        object["remote"] = {{"type", Remote::rawValue(meta.remote->type)},
                            {"lastSync", stored::toSeconds(meta.remote->lastSync)},
                            {"state", meta.remote->state->encoded()}};
    }
    // Names from the catalogue are outside text: a broken UTF-8 sequence is
    // written as U+FFFD rather than failing the whole marker.
    return object.dump(-1, ' ', false, json::error_handler_t::replace);
}

DirMeta DirMetaManager::decode(std::string_view bytes)
{
    // A marker is {"remote": {"state": {"items": {name: {...}}}}}: four
    // levels, and a few values per catalogue family.
    JsonReadResult read = readBoundedJson(bytes, {maxFileSize, 8, std::size_t(1) << 20});
    if (!read)
        malformed(read.failure->refusal == JsonRefusal::invalid ? "not JSON, or cut short" : read.failure->message);
    json object = std::move(read.document);
    if (!object.is_object())
        malformed("not a JSON object");

    DirMeta meta;
    auto description = object.find("description");
    if (description == object.end() || !description->is_string())
        malformed("\"description\" is missing");
    meta.description = description->get<std::string>();
    auto version = object.find("version");
    if (version == object.end() || version->is_null())
        malformed("\"version\" is missing");
    meta.version = versionFrom(*version);
    if (auto remote = object.find("remote"); remote != object.end() && !remote->is_null())
        meta.remote = remoteFrom(*remote);
    return meta;
}

void DirMetaManager::write(const DirMeta& meta, const fs::path& folder) const
{
    const std::string bytes = encode(meta);
    const fs::path target = url(folder);

    std::string temporary = (folder / (filename + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        failed(errno, folder, "Could not create a temporary marker in");
    auto fail = [&](const char* what) {
        int errorNumber = errno;
        ::unlink(temporary.c_str());
        failed(errorNumber, target, what);
    };

    for (std::size_t written = 0; written < bytes.size();) {
        ssize_t count = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail("Could not write");
        written += static_cast<std::size_t>(count);
    }
    // mkostemp makes the file private; a marker is as readable as the folder's other files.
    if (::fchmod(fd.get(), 0644) != 0 || ::fsync(fd.get()) != 0)
        fail("Could not write");
    if (::close(fd.release()) != 0)
        fail("Could not write");
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        fail("Could not replace");

    // The rename itself reaches the disk with the folder.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get());
}

DirMeta DirMetaManager::read(const fs::path& folder) const
{
    const fs::path path = url(folder);
    // Non-blocking, so that a pipe put in the marker's place cannot hang the read.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        failed(errno, path, "Could not open");
    struct stat attributes {};
    if (::fstat(fd.get(), &attributes) != 0)
        failed(errno, path, "Could not read");
    if (!S_ISREG(attributes.st_mode))
        malformed(path.string() + " is not a file");
    if (static_cast<std::uint64_t>(attributes.st_size) > maxFileSize)
        malformed(path.string() + " is too large for a marker");

    std::string bytes;
    char buffer[16384];
    for (;;) {
        ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failed(errno, path, "Could not read");
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
        if (bytes.size() > maxFileSize)
            malformed(path.string() + " is too large for a marker");
    }
    try {
        return decode(bytes);
    } catch (const Error<MetaError>& error) {
        malformed(path.string() + ": " + error.message());
    }
}

Remote DirMetaManager::remote(const fs::path& folder) const
{
    DirMeta meta = read(folder);
    if (!meta.remote)
        raise(MetaError::couldNotGetRemoteMeta, url(folder).string() + " names no remote");
    return std::move(*meta.remote);
}

std::optional<Remote> DirMetaManager::probe(const fs::path& folder) const
{
    try {
        return read(folder).remote;
    } catch (const std::system_error& error) {
        if (error.code().value() != ENOENT && error.code().value() != ENOTDIR)
            Support::logger().warning({"Could not read location marker", url(folder), error.what()});
    } catch (const Error<MetaError>& error) {
        Support::logger().warning({"Damaged location marker", url(folder), error.message()});
    }
    return std::nullopt;
}

bool DirMetaManager::hasRemote(const fs::path& folder) const { return probe(folder).has_value(); }

std::optional<std::string> DirMetaManager::remoteType(const fs::path& folder) const
{
    auto remote = probe(folder);
    if (!remote)
        return std::nullopt;
    return Remote::rawValue(remote->type);
}

Remote DirMetaManager::updatedRemote(const fs::path& folder, const StateModifier& modify) const
{
    Remote current;
    try {
        current = remote(folder);
    } catch (const std::exception& error) {
        raise(MetaError::couldNotGetRemoteMeta, error.what());
    }
    auto state = modify(*current.state);
    if (!state)
        raise(MetaError::couldNotUpdateRemoteState, url(folder).string());
    current.state = std::move(state);
    return current;
}

} // namespace glyphora
