#include "support/ReportSpool.h"

#include "foundation/Support.h"
#include "foundation/LogWrapper.h"
#include "support/HomeRedaction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace glyphora {

namespace {

bool writeFileAtomically(const std::filesystem::path& file, const std::string& text)
{
    const std::filesystem::path temporary = file.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written <= 0) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        done += std::size_t(written);
    }
    ::close(fd);
    return ::rename(temporary.c_str(), file.c_str()) == 0;
}

} // namespace

ReportSpool::ReportSpool(std::filesystem::path folder, std::string endpoint, std::string key,
                         std::shared_ptr<RequestSending> sender)
    : folder_(std::move(folder)), endpoint_(std::move(endpoint)), key_(std::move(key)), sender_(std::move(sender))
{
}

void ReportSpool::send(const CrashEvent& event)
{
    std::string body;
    try {
        body = HomeRedaction().redactJSON(crashEventJSON(event)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    ::chmod(folder_.c_str(), 0700);
    const std::filesystem::path file = folder_ / (event.id + ".json");
    if (!writeFileAtomically(file, body))
        return;
    trim();
    post(file, std::move(body));
}

void ReportSpool::resend()
{
    if (endpoint_.empty())
        return;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const auto path = it->path();
        if (path.extension() != ".json")
            continue;
        std::error_code sizeError;
        const auto size = std::filesystem::file_size(path, sizeError);
        std::string text;
        if (!sizeError && size <= maxEventBytes) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            text = content.str();
        }
        if (text.empty() || !nlohmann::json::accept(text)) {
            Support::logger().warning({"Skipped unreadable report", path.filename().string()});
            std::filesystem::remove(path, sizeError);
            continue;
        }
        post(path, std::move(text));
    }
}

void ReportSpool::post(const std::filesystem::path& file, std::string body)
{
    if (endpoint_.empty() || !sender_)
        return;
    net::HttpRequest request;
    request.url = endpoint_;
    request.method = "POST";
    request.body = std::move(body);
    request.headers = {{"Authorization", "Basic " + ResourceSender::base64(key_ + ":")},
                       {"Content-Type", "application/json; charset=utf-8"},
                       {"Expect", ""}};
    sender_->perform(std::move(request), [file](net::Outcome<net::DataResult> outcome) {
        if (const auto* result = std::get_if<net::DataResult>(&outcome);
            result && result->response.status >= 200 && result->response.status < 300) {
            std::error_code error;
            std::filesystem::remove(file, error);
        }
    });
}

void ReportSpool::trim()
{
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    for (std::filesystem::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json")
            files.emplace_back(it->last_write_time(error), it->path());
    if (files.size() <= maxEvents)
        return;
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + maxEvents < files.size(); ++i)
        std::filesystem::remove(files[i].second, error);
}

} // namespace glyphora
