#include "remote/RemoteDownloader.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "base/paths/Paths.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>

namespace glyphora {

namespace {

[[noreturn]] void failWith(RemoteDownloader::DownloadError code, std::string message)
{
    throw Error<RemoteDownloader::DownloadError>(code, std::move(message));
}

// The transfer's error in the downloader's terms.
std::exception_ptr translated(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error<net::HttpError>& e) {
        using enum RemoteDownloader::DownloadError;
        return std::make_exception_ptr(Error<RemoteDownloader::DownloadError>(
            e.code == net::HttpError::missingHTTPResponse ? noHttpResponse : requestError, e.message()));
    } catch (...) {
        return std::current_exception();
    }
}

std::exception_ptr unexpected(const std::string& url, long status)
{
    Logger::warning({"Failed response", url, std::to_string(status)});
    return std::make_exception_ptr(Error<RemoteDownloader::DownloadError>(
        RemoteDownloader::DownloadError::unexpectedResponse, "status " + std::to_string(status)));
}

} // namespace

net::HttpConfiguration RemoteDownloader::defaultConfiguration()
{
    net::HttpConfiguration configuration;
    configuration.idleTimeout = std::chrono::seconds(120);
    configuration.totalTimeout = std::chrono::seconds(300);
    return configuration;
}

RemoteDownloader::RemoteDownloader(net::HttpConfiguration configuration, std::filesystem::path temporaryFolder)
    : configuration_(std::move(configuration)),
      temporaryFolder_(temporaryFolder.empty() ? paths::caches() / "downloads" : std::move(temporaryFolder))
{
}

Promise<std::string> RemoteDownloader::request(const std::string& url)
{
    Promise<std::string> promise;
    net::HttpRequest request;
    request.url = url;
    net::sendDataTask(request, configuration_, [promise, url](net::Outcome<net::DataResult> outcome) {
        if (outcome.index() == 1) {
            Logger::warning({"Could not get request", url});
            promise.reject(translated(std::get<1>(outcome)));
            return;
        }
        auto& result = std::get<0>(outcome);
        if (result.response.status != 200) {
            promise.reject(unexpected(url, result.response.status));
            return;
        }
        promise.fulfil(std::move(result.body));
    });
    return promise;
}

void RemoteDownloader::release(const std::shared_ptr<Gate>& gate)
{
    std::function<void()> next;
    {
        std::lock_guard lock(gate->mutex);
        if (gate->waiting.empty()) {
            --gate->inFlight;
            return;
        }
        next = std::move(gate->waiting.front());
        gate->waiting.pop_front();
    }
    next();
}

void RemoteDownloader::download(const std::string& url, FileHandler handler)
{
    auto gate = gate_;
    auto start = [gate, url, handler = std::move(handler), configuration = configuration_,
                  folder = temporaryFolder_]() {
        net::sendDownloadTask(url, configuration, folder, [gate, url, handler](net::Outcome<net::FileResult> outcome) {
            if (outcome.index() == 1) {
                Logger::warning({"Failed downloading url", url});
                handler(nullptr, translated(std::get<1>(outcome)));
            } else if (std::get<0>(outcome).response.status != 200) {
                handler(nullptr, unexpected(url, std::get<0>(outcome).response.status));
            } else {
                handler(&std::get<0>(outcome).file, nullptr);
            }
            release(gate);
        });
    };
    {
        std::lock_guard lock(gate->mutex);
        if (gate->inFlight >= maxTransfersInFlight) {
            gate->waiting.push_back(std::move(start));
            return;
        }
        ++gate->inFlight;
    }
    start();
}

Promise<RemoteDownloader::DownloadResult> RemoteDownloader::download(
    const std::map<std::string, std::string>& namesToURLs, const std::filesystem::path& folder)
{
    Promise<DownloadResult> all;
    if (namesToURLs.empty()) {
        DispatchQueue::main().async([all] { all.fulfil(DownloadResult{}); });
        return all;
    }
    struct Collected {
        std::mutex mutex;
        std::vector<DownloadResult> parts;
        std::size_t left;
    };
    auto collected = std::make_shared<Collected>();
    collected->parts.resize(namesToURLs.size());
    collected->left = namesToURLs.size();
    std::size_t index = 0;
    for (const auto& [name, url] : namesToURLs) {
        DownloadResult& slot = collected->parts[index++];
        const std::filesystem::path destination = folder / name;
        auto finish = [collected, all, &slot](DownloadResult part) {
            bool last = false;
            {
                std::lock_guard lock(collected->mutex);
                slot = std::move(part);
                last = --collected->left == 0;
            }
            if (!last)
                return;
            DispatchQueue::main().async([collected, all] {
                DownloadResult merged;
                for (auto& part : collected->parts) {
                    merged.succeeded.insert(merged.succeeded.end(), part.succeeded.begin(), part.succeeded.end());
                    merged.failed.insert(merged.failed.end(), part.failed.begin(), part.failed.end());
                }
                all.fulfil(std::move(merged));
            });
        };
        // A name must stay inside the folder: one path component, nothing else.
        const std::filesystem::path component(name);
        if (name.empty() || name == "." || name == ".." || component.has_parent_path() || component.is_absolute()) {
            DownloadResult part;
            part.failed.emplace_back(url, std::make_exception_ptr(Error<DownloadError>(
                                              DownloadError::failedMovingTmpFile, "not a file name: " + name)));
            finish(std::move(part));
            continue;
        }
        // The completion holds nothing of this downloader, which may be gone when it runs.
        download(url, [finish, destination, url](const std::filesystem::path* file, std::exception_ptr error) {
            DownloadResult part;
            if (file) {
                try {
                    moveFile(*file, destination);
                    part.succeeded.push_back(destination);
                } catch (...) {
                    part.failed.emplace_back(url, std::current_exception());
                }
            } else {
                part.failed.emplace_back(url, error);
            }
            finish(std::move(part));
        });
    }
    return all;
}

void RemoteDownloader::moveDownload(const std::filesystem::path& from, const std::filesystem::path& to)
{
    moveFile(from, to);
}

void RemoteDownloader::moveFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EXDEV) {
        // Another volume: copy, never over an existing file, then drop the original.
        std::error_code error;
        if (std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error)) {
            std::filesystem::remove(from, error);
            return;
        }
        errno = error.value();
        result = -1;
    }
    if (result == 0)
        return;
    const int code = errno;
    if (code == ENOSPC || code == EDQUOT) {
        Logger::warning({"Could not move file, out of space", to.string()});
        failWith(DownloadError::noSpaceLeft, to.string());
    }
    Logger::error({"Could not move downloaded file", to.string(), std::strerror(code)});
    failWith(DownloadError::failedMovingTmpFile, to.string() + ": " + std::strerror(code));
}

void RemoteDownloader::createDirectory(const std::filesystem::path& folder, bool clearExisting)
{
    if (clearExisting)
        clearDirectory(folder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        Logger::error({"Could not create dir", folder.string(), error.message()});
        failWith(DownloadError::couldNotCreateDir, folder.string() + ": " + error.message());
    }
}

void RemoteDownloader::clearDirectory(const std::filesystem::path& folder)
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error)))
        return;
    Logger::debug({"Dir already exists, clearing...", folder.string()});
    // remove_all does not follow symbolic links: a link is removed, its target stays.
    std::filesystem::remove_all(folder, error);
    if (error) {
        Logger::error({"Could not clear existing dir", folder.string(), error.message()});
        failWith(DownloadError::couldNotRemoveDir, folder.string() + ": " + error.message());
    }
}

void RemoteDownloader::removeArchive(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::remove(file, error);
    if (error)
        Logger::warning({"Could not remove processed archive", error.message()});
}

} // namespace glyphora
