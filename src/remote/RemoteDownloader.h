#pragma once
// The HTTP client and download service of the remote catalogue: a GET into
// memory, and downloads to temporary files that are moved into place or read
// by the caller before they are deleted. At most a fixed number of file
// transfers of one downloader are in flight at once; the rest wait their turn.

#include "foundation/Promise.h"
#include "platform/facilities/net/HttpTask.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class RemoteDownloader {
public:
    enum class DownloadError {
        requestError,         // the transfer failed (the message names why)
        failedMovingTmpFile,  // the download could not be moved to its destination
        couldNotReadArchive,  // a downloaded package is not a readable archive
        failedExtracting,     // an entry of a package could not be written or was refused
        unexpectedResponse,   // a status other than 200
        noHttpResponse,       // the transfer ended without an HTTP status
        noSpaceLeft,          // the volume is full
        couldNotRemoveDir,
        couldNotCreateDir,
    };

    struct DownloadResult {
        std::vector<std::filesystem::path> succeeded;
        std::vector<std::pair<std::string, std::exception_ptr>> failed;
    };

    static constexpr std::size_t maxTransfersInFlight = 24;

    // Timeouts of 120 s without a byte and 300 s in all.
    static net::HttpConfiguration defaultConfiguration();

    // Temporary files go into `temporaryFolder` (by default a folder under the caches).
    explicit RemoteDownloader(net::HttpConfiguration configuration = defaultConfiguration(),
                              std::filesystem::path temporaryFolder = {});
    virtual ~RemoteDownloader() = default;

    // The body of a GET answered with 200; fulfilled on a worker thread.
    Promise<std::string> request(const std::string& url);

    // Queues one file transfer; the handler gets the temporary file (which
    // exists until the handler returns) or the error, on a worker thread.
    using FileHandler = std::function<void(const std::filesystem::path* file, std::exception_ptr error)>;
    virtual void download(const std::string& url, FileHandler handler);

    // Runs the transform on the temporary file; its value or error settles the promise.
    template <typename T>
    Promise<T> download(const std::string& url, std::function<T(const std::filesystem::path&)> transform)
    {
        Promise<T> promise;
        download(url, [promise, transform = std::move(transform)](const std::filesystem::path* file,
                                                                   std::exception_ptr error) {
            if (!file) {
                promise.reject(error);
                return;
            }
            try {
                promise.fulfil(transform(*file));
            } catch (...) {
                promise.reject(std::current_exception());
            }
        });
        return promise;
    }

    // Each file name (one path component) is fetched from its URL into the
    // folder; never rejected: failures are listed. Settled on the main queue.
    Promise<DownloadResult> download(const std::map<std::string, std::string>& namesToURLs,
                                     const std::filesystem::path& folder);

    // Moves without replacing an existing file.
    void moveDownload(const std::filesystem::path& from, const std::filesystem::path& to);
    void createDirectory(const std::filesystem::path& folder, bool clearExisting);
    // Removes the folder with its contents; a symbolic link there is removed, not followed.
    void clearDirectory(const std::filesystem::path& folder);
    static void removeArchive(const std::filesystem::path& file);

    const net::HttpConfiguration& configuration() const { return configuration_; }

private:
    struct Gate {
        std::mutex mutex;
        std::size_t inFlight = 0;
        std::deque<std::function<void()>> waiting;
    };
    static void release(const std::shared_ptr<Gate>& gate);
    static void moveFile(const std::filesystem::path& from, const std::filesystem::path& to);

    net::HttpConfiguration configuration_;
    std::filesystem::path temporaryFolder_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

} // namespace glyphora
