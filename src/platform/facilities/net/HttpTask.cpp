#include "platform/facilities/net/HttpTask.h"

#include "foundation/Error.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace glyphora::net {

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The authorities trusted beside the system's; only ever added to, so a
// transfer may read the list while another thread adds.
struct TrustedAuthorities {
    std::mutex mutex;
    std::vector<std::unique_ptr<X509, decltype(&X509_free)>> certificates;
};

TrustedAuthorities& trustedAuthorities()
{
    static TrustedAuthorities authorities;
    return authorities;
}

// Called by libcurl with the transfer's OpenSSL context, after the system's
// authorities are loaded.
CURLcode addAuthoritiesToContext(CURL*, void* context, void*)
{
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    if (!store)
        return CURLE_SSL_CERTPROBLEM;
    TrustedAuthorities& authorities = trustedAuthorities();
    std::lock_guard lock(authorities.mutex);
    for (const auto& certificate : authorities.certificates)
        X509_STORE_add_cert(store, certificate.get()); // a certificate already there is no failure
    ERR_clear_error();
    return CURLE_OK;
}

bool hasTrustedAuthorities()
{
    TrustedAuthorities& authorities = trustedAuthorities();
    std::lock_guard lock(authorities.mutex);
    return !authorities.certificates.empty();
}

struct UrlHandle {
    CURLU* handle = curl_url();
    ~UrlHandle() { curl_url_cleanup(handle); }
    std::string part(CURLUPart which) const
    {
        char* text = nullptr;
        if (curl_url_get(handle, which, &text, 0) != CURLUE_OK || !text)
            return {};
        std::string result(text);
        curl_free(text);
        return result;
    }
};

// Parses with an explicit scheme and a host; false otherwise.
bool parseURL(UrlHandle& url, const std::string& text)
{
    if (!url.handle || text.find_first_of(" \t\r\n") != std::string::npos)
        return false;
    if (curl_url_set(url.handle, CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return false;
    return !url.part(CURLUPART_SCHEME).empty() && !url.part(CURLUPART_HOST).empty();
}

bool isLoopbackHttp(const UrlHandle& url)
{
    return url.part(CURLUPART_SCHEME) == "http" && url.part(CURLUPART_HOST) == "127.0.0.1";
}

struct CurlHandle {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~CurlHandle()
    {
        curl_slist_free_all(headers);
        curl_easy_cleanup(handle);
    }
};

// What the write callback sees: a string in memory or an open file, and the cap.
struct Sink {
    std::string* memory = nullptr;
    int fd = -1;
    std::uint64_t written = 0;
    std::uint64_t cap = 0;
    bool overCap = false;
    bool writeFailed = false;
};

size_t writeToSink(char* data, size_t size, size_t count, void* context)
{
    auto* sink = static_cast<Sink*>(context);
    const size_t length = size * count;
    if (sink->written + length > sink->cap) {
        sink->overCap = true;
        return 0;
    }
    if (sink->memory) {
        sink->memory->append(data, length);
    } else {
        size_t done = 0;
        while (done < length) {
            ssize_t n = ::write(sink->fd, data + done, length - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                sink->writeFailed = true;
                return 0;
            }
            done += size_t(n);
        }
    }
    sink->written += length;
    return length;
}

// Runs one transfer on the calling thread; returns the status or throws Error<HttpError>.
HttpResponse perform(const HttpRequest& request, const HttpConfiguration& configuration, Sink& sink)
{
    checkURL(request.url, configuration);
    initialiseCurlOnce();
    CurlHandle curl;
    if (!curl.handle)
        raise(HttpError::transport, "could not make a transfer");
    CURL* h = curl.handle;
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, configuration.allowLoopbackHttp ? "http,https" : "https");
    // A redirect must stay on https, also in tests.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (hasTrustedAuthorities())
        curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, &addAuthoritiesToContext);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, long(configuration.idleTimeout.count()));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(configuration.idleTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT, long(configuration.totalTimeout.count()));
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(sink.cap));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeToSink);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    if (request.method != "GET") {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty() || request.method == "POST") {
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        }
    }
    for (const auto& [name, value] : request.headers) {
        if ((name + value).find_first_of("\r\n") != std::string::npos)
            raise(HttpError::invalidURL, "header with a line break");
        curl.headers = curl_slist_append(curl.headers, (name + ": " + value).c_str());
    }
    if (curl.headers)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.headers);

    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, message);
    const CURLcode code = curl_easy_perform(h);
    if (sink.overCap || code == CURLE_FILESIZE_EXCEEDED)
        raise(HttpError::bodyTooLarge, request.url);
    if (sink.writeFailed)
        raise(HttpError::fileWrite, std::strerror(errno));
    if (code != CURLE_OK) {
        std::string text = message[0] ? message : curl_easy_strerror(code);
        switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            raise(HttpError::timedOut, text);
        case CURLE_UNSUPPORTED_PROTOCOL:
            raise(HttpError::insecureURL, text);
        case CURLE_URL_MALFORMAT:
            raise(HttpError::invalidURL, text);
        default:
            raise(HttpError::transport, text);
        }
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 100)
        raise(HttpError::missingHTTPResponse, request.url);
    return HttpResponse{status};
}

} // namespace

void checkURL(const std::string& url, const HttpConfiguration& configuration)
{
    UrlHandle parsed;
    if (!parseURL(parsed, url))
        raise(HttpError::invalidURL, url);
    if (parsed.part(CURLUPART_SCHEME) == "https")
        return;
    if (configuration.allowLoopbackHttp && isLoopbackHttp(parsed))
        return;
    raise(HttpError::insecureURL, url);
}

std::optional<std::string> appendingQuery(const std::string& url,
                                          const std::vector<std::pair<std::string, std::optional<std::string>>>& items)
{
    UrlHandle parsed;
    if (!parseURL(parsed, url))
        return std::nullopt;
    for (const auto& [name, value] : items) {
        std::string item = value ? name + "=" + *value : name;
        if (curl_url_set(parsed.handle, CURLUPART_QUERY, item.c_str(), CURLU_APPENDQUERY | CURLU_URLENCODE) !=
            CURLUE_OK)
            return std::nullopt;
    }
    return parsed.part(CURLUPART_URL);
}

void sendDataTask(HttpRequest request, HttpConfiguration configuration,
                  std::function<void(Outcome<DataResult>)> completion)
{
    std::thread([request = std::move(request), configuration, completion = std::move(completion)] {
        Outcome<DataResult> outcome;
        try {
            DataResult result;
            Sink sink;
            sink.memory = &result.body;
            sink.cap = configuration.maxBodyBytes;
            result.response = perform(request, configuration, sink);
            outcome = std::move(result);
        } catch (...) {
            outcome = std::current_exception();
        }
        completion(std::move(outcome));
    }).detach();
}

void sendDownloadTask(std::string url, HttpConfiguration configuration, std::filesystem::path folder,
                      std::function<void(Outcome<FileResult>)> completion)
{
    std::thread([url = std::move(url), configuration, folder = std::move(folder),
                 completion = std::move(completion)] {
        Outcome<FileResult> outcome;
        std::filesystem::path file;
        dev_t device = 0;
        ino_t inode = 0;
        try {
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            std::string pattern = (folder / "download-XXXXXX").string();
            int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (fd < 0)
                raise(HttpError::fileWrite, std::string("could not make a temporary file: ") + std::strerror(errno));
            file = pattern;
            struct stat identity {};
            ::fstat(fd, &identity);
            device = identity.st_dev;
            inode = identity.st_ino;
            Sink sink;
            sink.fd = fd;
            sink.cap = configuration.maxFileBytes;
            try {
                HttpRequest request;
                request.url = url;
                HttpResponse response = perform(request, configuration, sink);
                if (::close(fd) != 0)
                    raise(HttpError::fileWrite, std::strerror(errno));
                outcome = FileResult{response, file};
            } catch (...) {
                ::close(fd);
                throw;
            }
        } catch (...) {
            outcome = std::current_exception();
        }
        completion(std::move(outcome));
        // Unless the completion moved it away: then the name may be another transfer's by now.
        struct stat now {};
        if (!file.empty() && ::lstat(file.c_str(), &now) == 0 && now.st_dev == device && now.st_ino == inode)
            ::unlink(file.c_str());
    }).detach();
}

std::size_t addTrustedAuthorities(const std::string& pem)
{
    if (pem.size() > (std::size_t(1) << 20))
        raise(HttpError::transport, "authority text too large");
    std::unique_ptr<BIO, decltype(&BIO_free)> input(BIO_new_mem_buf(pem.data(), int(pem.size())), &BIO_free);
    if (!input)
        raise(HttpError::transport, "could not read the authorities");
    std::vector<std::unique_ptr<X509, decltype(&X509_free)>> read;
    ERR_clear_error();
    while (X509* certificate = PEM_read_bio_X509(input.get(), nullptr, nullptr, nullptr))
        read.emplace_back(certificate, &X509_free);
    // The loop ends on the end of the text, or on a block that is no certificate.
    const unsigned long last = ERR_peek_last_error();
    ERR_clear_error();
    const bool ended = ERR_GET_LIB(last) == ERR_LIB_PEM && ERR_GET_REASON(last) == PEM_R_NO_START_LINE;
    if (read.empty() || (last != 0 && !ended))
        raise(HttpError::transport, "no readable certificate in the authority text");
    TrustedAuthorities& authorities = trustedAuthorities();
    std::lock_guard lock(authorities.mutex);
    const std::size_t added = read.size();
    for (auto& certificate : read)
        authorities.certificates.push_back(std::move(certificate));
    return added;
}

} // namespace glyphora::net
