#include "support/Updates.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/DispatchWorkItem.h"

#include <pugixml.hpp>

#include <charconv>

namespace glyphora {

namespace {

// The local part of a possibly prefixed XML name.
std::string_view localName(std::string_view name)
{
    const auto colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::optional<std::int64_t> buildNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t'))
        text.remove_suffix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

bool isWebAddress(const std::string& text)
{
    return text.starts_with("https://") || text.starts_with("http://");
}

} // namespace

std::optional<AppcastItem> Appcast::newestItem(std::string_view xml)
{
    if (xml.size() > maxBytes)
        raise(AppcastError::malformed, "appcast too large");
    // No document type, so no entity of any kind, inside or outside.
    if (xml.find("<!DOCTYPE") != std::string_view::npos || xml.find("<!ENTITY") != std::string_view::npos)
        raise(AppcastError::malformed, "appcast declares a document type");
    pugi::xml_document document;
    const auto parsed = document.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_doctype);
    if (!parsed)
        raise(AppcastError::malformed, parsed.description());
    const auto channel = document.child("rss").child("channel");
    if (!channel)
        raise(AppcastError::malformed, "not an appcast");
    std::optional<AppcastItem> newest;
    for (const auto& item : channel.children("item")) {
        AppcastItem candidate;
        std::optional<std::int64_t> number;
        for (const auto& child : item.children()) {
            const auto name = localName(child.name());
            if (name == "version")
                number = buildNumber(child.text().get());
            else if (name == "shortVersionString")
                candidate.displayVersion = child.text().get();
            else if (name == "link" && isWebAddress(child.text().get()))
                candidate.releasePage = child.text().get();
            else if (name == "enclosure")
                for (const auto& attribute : child.attributes()) {
                    const auto attributeName = localName(attribute.name());
                    if (attributeName == "version" && !number)
                        number = buildNumber(attribute.value());
                    else if (attributeName == "shortVersionString" && candidate.displayVersion.empty())
                        candidate.displayVersion = attribute.value();
                }
        }
        if (!number)
            continue;
        candidate.buildNumber = *number;
        if (candidate.displayVersion.empty())
            candidate.displayVersion = std::to_string(*number);
        if (!newest || candidate.buildNumber > newest->buildNumber)
            newest = candidate;
    }
    return newest;
}

std::string SparkleDelegate::feedURL() const
{
    std::string server = Preferences::shared().string(Preferences::updateServerURL());
    if (server.empty())
        return {};
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    return server + "/appcast.xml";
}

void SparkleDelegate::scheduleUpdateCheck(double delaySeconds)
{
    Support::logger().debug({"Schedule update check", delaySeconds});
}

void SparkleDelegate::didLoadAppcast() { Support::logger().debug({"Loaded appcast"}); }

void SparkleDelegate::didFindValidUpdate(const AppcastItem& item)
{
    Support::logger().info({"Update found", item.displayVersion});
    willShowUpdate();
    if (hooks_.showUpdate)
        hooks_.showUpdate(item, [this] { didFinishUpdateSession(); });
    else
        didFinishUpdateSession();
}

void SparkleDelegate::didAbort(int code, const std::string& error)
{
    auto& logger = Support::logger();
    if (code == noUpdateError)
        logger.info({"No update available"});
    else
        logger.warning({"Update error", error});
    if (!forcedUpdateCheck)
        return;
    const auto titles = hooks_.windowTitles ? hooks_.windowTitles() : std::vector<std::string>{};
    if (!titles.empty()) {
        std::string list;
        for (const auto& title : titles)
            list += (list.empty() ? "" : ", ") + title;
        logger.warning({"Terminating with unexpected windows", "[" + list + "]"});
    }
    if (hooks_.mainQueue && hooks_.terminate)
        hooks_.mainQueue(hooks_.terminate);
}

void SparkleDelegate::willShowUpdate()
{
    if (hooks_.setUpdatePending)
        hooks_.setUpdatePending(true);
}

void SparkleDelegate::showCheckOutcome(int code, const std::string& error)
{
    if (hooks_.showCheckOutcome)
        hooks_.showCheckOutcome(code, error);
}

void SparkleDelegate::didFinishUpdateSession()
{
    if (hooks_.setUpdatePending)
        hooks_.setUpdatePending(false);
    // The program cannot install what it offered: a forced check, made
    // because the library is too new to open, ends the program once the
    // offer of the release page is closed, as a check without an update does.
    if (forcedUpdateCheck && hooks_.mainQueue && hooks_.terminate)
        hooks_.mainQueue(hooks_.terminate);
}

struct AppcastUpdater::State {
    bool started = false;
    bool checking = false;
    std::vector<std::function<void(bool)>> observers;
};

AppcastUpdater::AppcastUpdater(SparkleDelegate& delegate, std::int64_t runningBuild, net::HttpConfiguration configuration)
    : delegate_(delegate), runningBuild_(runningBuild), configuration_(configuration),
      state_(std::make_shared<State>())
{
}

net::HttpConfiguration AppcastUpdater::defaultConfiguration()
{
    net::HttpConfiguration configuration;
    configuration.idleTimeout = std::chrono::seconds(30);
    configuration.totalTimeout = std::chrono::seconds(60);
    configuration.maxBodyBytes = Appcast::maxBytes;
    return configuration;
}

void AppcastUpdater::start()
{
    if (delegate_.feedURL().empty())
        raise(net::HttpError::invalidURL, "no update server is configured");
    state_->started = true;
}

bool AppcastUpdater::canCheckForUpdates() const { return !state_->checking && !delegate_.feedURL().empty(); }

void AppcastUpdater::observeCanCheck(std::function<void(bool)> observer) { state_->observers.push_back(std::move(observer)); }

void AppcastUpdater::setChecking(bool checking)
{
    state_->checking = checking;
    const bool can = canCheckForUpdates();
    for (const auto& observer : std::vector(state_->observers))
        observer(can);
}

void AppcastUpdater::checkForUpdates() { check(true); }

void AppcastUpdater::checkInBackground() { check(false); }

void AppcastUpdater::abort(int code, const std::string& error, bool userInitiated)
{
    delegate_.didAbort(code, error);
    if (userInitiated && !delegate_.forcedUpdateCheck)
        delegate_.showCheckOutcome(code, error);
}

void AppcastUpdater::check(bool userInitiated)
{
    if (state_->checking)
        return;
    const std::string feed = delegate_.feedURL();
    if (feed.empty()) {
        abort(0, "no update server is configured", userInitiated);
        return;
    }
    setChecking(true);
    net::HttpRequest request;
    request.url = feed;
    std::weak_ptr<State> alive = state_;
    net::sendDataTask(request, configuration_, [this, alive, userInitiated](net::Outcome<net::DataResult> outcome) {
        DispatchQueue::main().async([this, alive, userInitiated, outcome = std::move(outcome)]() mutable {
            if (alive.lock())
                finish(std::move(outcome), userInitiated);
        });
    });
}

void AppcastUpdater::finish(net::Outcome<net::DataResult> outcome, bool userInitiated)
{
    setChecking(false);
    if (const auto* failure = std::get_if<std::exception_ptr>(&outcome)) {
        std::string text = "transport error";
        try {
            std::rethrow_exception(*failure);
        } catch (const ErrorBase& error) {
            text = error.describe();
        } catch (const std::exception& error) {
            text = error.what();
        }
        abort(2, text, userInitiated);
        return;
    }
    const auto& result = std::get<net::DataResult>(outcome);
    if (result.response.status >= 400) {
        abort(2, "status " + std::to_string(result.response.status), userInitiated);
        return;
    }
    std::optional<AppcastItem> newest;
    try {
        newest = Appcast::newestItem(result.body);
    } catch (const Error<Appcast::AppcastError>& error) {
        abort(2, error.what(), userInitiated);
        return;
    }
    delegate_.didLoadAppcast();
    if (!newest || newest->buildNumber <= runningBuild_) {
        abort(SparkleDelegate::noUpdateError, "No update available", userInitiated);
        return;
    }
    delegate_.didFindValidUpdate(*newest);
}

bool AppcastUpdater::automaticallyChecksForUpdates() const
{
    return Preferences::shared().boolValue(Preferences::checkForUpdates());
}

void AppcastUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    Preferences::shared().set(on, Preferences::checkForUpdates());
}

SparkleBridge::SparkleBridge(std::unique_ptr<SparkleDelegate> delegate,
                             std::function<std::unique_ptr<Updater>(SparkleDelegate&)> makeUpdater,
                             std::function<void(std::function<void()>)> mainQueue)
    : delegate_(std::move(delegate)), makeUpdater_(std::move(makeUpdater)), mainQueue_(std::move(mainQueue))
{
}

Updater& SparkleBridge::updater()
{
    if (!updater_)
        updater_ = makeUpdater_(*delegate_);
    return *updater_;
}

void SparkleBridge::start()
{
    try {
        updater().start();
    } catch (const std::exception& error) {
        Support::logger().error({"Failed to start updater", error.what()});
    }
}

void SparkleBridge::forceUpdateCheck()
{
    start();
    delegate_->forcedUpdateCheck = true;
    if (schedulingForcedUpdate_)
        return;
    schedulingForcedUpdate_ = true;
    armed_ = true;
    if (!observing_) {
        observing_ = true;
        updater().observeCanCheck([this](bool canCheck) { onCanCheck(canCheck); });
    }
    // The first delivery is the state as it stands.
    onCanCheck(updater().canCheckForUpdates());
}

void SparkleBridge::onCanCheck(bool canCheck)
{
    if (!armed_ || !canCheck)
        return;
    armed_ = false;
    mainQueue_([this] {
        schedulingForcedUpdate_ = false;
        if (updater().canCheckForUpdates())
            updater().checkForUpdates();
        else
            forceUpdateCheck();
    });
}

UpdateScheduler::UpdateScheduler(Updater& updater, SparkleDelegate& delegate, std::shared_ptr<TimedQueue> queue,
                                 Interval interval)
    : updater_(updater), delegate_(delegate), queue_(std::move(queue)), interval_(interval)
{
}

UpdateScheduler::~UpdateScheduler()
{
    *alive_ = false;
    subscription_.reset();
    cancel();
}

void UpdateScheduler::start()
{
    if (subscription_)
        return;
    std::weak_ptr<bool> alive = alive_;
    // The setting may be written on any thread: its answer waits for the queue.
    subscription_ = Preferences::shared().notifier(Preferences::checkForUpdates()).subscribe([this, alive](const Void&) {
        queue_->async(std::make_shared<DispatchWorkItem>([this, alive] {
            if (alive.lock())
                followSetting();
        }));
    });
    followSetting();
}

void UpdateScheduler::followSetting()
{
    if (!updater_.automaticallyChecksForUpdates()) {
        if (pending_)
            Support::logger().debug({"Automatic update check off"});
        cancel();
        return;
    }
    if (pending_)
        return;
    Interval delay = Interval::zero();
    if (lastCheck_) {
        const Interval since = queue_->now() - *lastCheck_;
        delay = std::max(Interval::zero(), interval_ - since);
    }
    schedule(delay);
}

void UpdateScheduler::schedule(Interval delay)
{
    delegate_.scheduleUpdateCheck(delay.count());
    std::weak_ptr<bool> alive = alive_;
    pending_ = std::make_shared<DispatchWorkItem>([this, alive] {
        if (alive.lock())
            fire();
    });
    queue_->asyncAfter(delay, pending_);
}

void UpdateScheduler::cancel()
{
    if (pending_)
        pending_->cancel();
    pending_.reset();
}

void UpdateScheduler::fire()
{
    pending_.reset();
    if (!updater_.automaticallyChecksForUpdates())
        return;
    lastCheck_ = queue_->now();
    if (updater_.canCheckForUpdates())
        updater_.checkInBackground();
    else
        Support::logger().debug({"Scheduled update check skipped, a check is running"});
    schedule(interval_);
}

} // namespace glyphora
