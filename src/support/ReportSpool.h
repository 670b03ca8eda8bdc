#pragma once
// Where the crash reporter's events go: each event, redacted, is kept as a
// JSON file in the spool folder (the cache's "reports/events") and, when an
// endpoint is configured, posted there and deleted once accepted (2xx).
// Without an endpoint nothing leaves the machine. The spool keeps at most
// maxEvents files, dropping the oldest.

#include "base/support/CrashReporter.h"
#include "support/ResourceSender.h"

#include <filesystem>
#include <memory>
#include <string>

namespace glyphora {

class ReportSpool final : public EventSink {
public:
    static constexpr std::size_t maxEvents = 50;
    static constexpr std::uintmax_t maxEventBytes = 1 << 20;

    ReportSpool(std::filesystem::path folder, std::string endpoint, std::string key,
                std::shared_ptr<RequestSending> sender);

    void send(const CrashEvent& event) override;
    // Posts what earlier runs left in the spool (nothing without an
    // endpoint); an unreadable or oversized file is logged and removed.
    void resend();

    const std::filesystem::path& folder() const { return folder_; }

private:
    void post(const std::filesystem::path& file, std::string body);
    void trim();

    std::filesystem::path folder_;
    std::string endpoint_;
    std::string key_;
    std::shared_ptr<RequestSending> sender_;
};

} // namespace glyphora
