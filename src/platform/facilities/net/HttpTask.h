#pragma once
// One HTTP request over libcurl. The call returns at once; the completion runs
// exactly once on a worker thread of its own, never on the main thread.
//
// Only https is fetched, redirects included, with the peer's certificate and
// host name verified. Tests may allow plain http to 127.0.0.1 through the
// configuration; nothing else can. The status code is left to the caller.

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora::net {

enum class HttpError {
    invalidURL,           // the URL cannot be parsed
    insecureURL,          // a scheme other than https (or a redirect to one)
    timedOut,             // no byte for the idle timeout, or over the total timeout
    bodyTooLarge,         // the body exceeded the configured cap
    transport,            // any other failure of the connection
    missingHTTPResponse,  // the transfer ended without an HTTP status
    fileWrite,            // the temporary file of a download could not be written
};

struct HttpRequest {
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct HttpConfiguration {
    // The transfer fails when no byte arrives for this long (also while connecting).
    std::chrono::seconds idleTimeout{120};
    std::chrono::seconds totalTimeout{300};
    // Caps of a body held in memory and of a download written to a file.
    std::uint64_t maxBodyBytes = std::uint64_t(32) << 20;
    std::uint64_t maxFileBytes = std::uint64_t(2) << 30;
    // For tests only: also allows http:// to the host 127.0.0.1.
    bool allowLoopbackHttp = false;
};

struct HttpResponse {
    long status = 0;
};

struct DataResult {
    HttpResponse response;
    std::string body;
};

struct FileResult {
    HttpResponse response;
    // A file of this transfer alone; it is deleted once the completion returns.
    std::filesystem::path file;
};

template <typename T>
using Outcome = std::variant<T, std::exception_ptr>;

// Whether the configuration lets a transfer start at this URL: https, or http
// to 127.0.0.1 when the configuration allows it. Throws Error<HttpError>
// (invalidURL, insecureURL) otherwise.
void checkURL(const std::string& url, const HttpConfiguration& configuration);

// The URL with the query items appended to its query ("name" alone for an
// item without value); none when the URL cannot be parsed or has no scheme and host.
std::optional<std::string> appendingQuery(const std::string& url,
                                          const std::vector<std::pair<std::string, std::optional<std::string>>>& items);

// The body in memory.
void sendDataTask(HttpRequest request, HttpConfiguration configuration,
                  std::function<void(Outcome<DataResult>)> completion);

// A GET whose body goes to a new file in `folder` (created with O_EXCL).
void sendDownloadTask(std::string url, HttpConfiguration configuration, std::filesystem::path folder,
                      std::function<void(Outcome<FileResult>)> completion);

// Trusts the certificate authorities in the PEM text, beside the system's,
// for every transfer of the process that starts from now on; peers are
// verified as before. The program adds none: a test adds the authority of
// its own loopback server. Returns how many certificates were added; throws
// Error<HttpError>(transport) when the text holds none or one does not read.
std::size_t addTrustedAuthorities(const std::string& pem);

} // namespace glyphora::net
