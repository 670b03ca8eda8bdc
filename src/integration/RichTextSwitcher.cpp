#include "integration/RichTextSwitcher.h"

#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "integration/RichTextFontRewriter.h"

#include <utility>

namespace glyphora {

namespace {

bool switching = false;

const std::string* format(const ClipboardContents& contents, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (const auto found = contents.find(name); found != contents.end())
            return &found->second;
    return nullptr;
}

} // namespace

const char* RichTextSwitcher::describe(SwitchError error)
{
    switch (error) {
    case SwitchError::copyError: return "copyError(timeout)";
    case SwitchError::noRTFFound: return "noRTFFound";
    case SwitchError::noAXPermission: return "noAXPermission";
    case SwitchError::switchInProgress: return "switchInProgress";
    case SwitchError::pasteNotRead: return "pasteNotRead";
    case SwitchError::pasteNotTyped: return "pasteNotTyped";
    }
    return "unknown";
}

RichTextSwitcher::RichTextSwitcher(std::shared_ptr<SwitchClipboard> clipboard, std::shared_ptr<Keystrokes> keys,
                                   Schedule schedule, std::shared_ptr<Alerting> alerter)
    : clipboard_(std::move(clipboard)), keys_(std::move(keys)), schedule_(std::move(schedule)),
      alerter_(std::move(alerter))
{
}

bool RichTextSwitcher::isSwitching() { return switching; }

Alert RichTextSwitcher::accessibilityAlert(const std::string& appName)
{
    Alert alert;
    const std::string name =
        appName.empty() ? tr("switch.accessibility.apps", "other programs", "Stands for the program's name") : appName;
    alert.messageText = formatLocalized(
        tr("switch.accessibility.title", "Glyphora cannot switch fonts in %@.", "Title; %@ is the program's name"),
        {name});
    alert.informativeText =
        tr("switch.accessibility.message",
           "To switch the font, Glyphora presses Copy and Paste in the other program for you. That works only in "
           "an X11 session with the XTEST extension; under Wayland one program cannot press keys in another.",
           "Why keystrokes cannot be sent");
    alert.style = Alert::Style::informational;
    return alert;
}

void RichTextSwitcher::switchFont(const Options& options, Completion completion)
{
    if (running_ || switching) {
        completion(SwitchError::switchInProgress);
        return;
    }
    const bool accessible = keys_->available();
    Support::logger().debug({"Accessible", accessible});
    if (!accessible) {
        if (alerter_)
            alerter_->show(accessibilityAlert(options.appName), std::nullopt, [](AlertResponse) {});
        completion(SwitchError::noAXPermission);
        return;
    }
    switching = true;
    running_ = true;
    options_ = options;
    completion_ = std::move(completion);
    backup_ = clipboard_->contents();
    const std::uint64_t noted = clipboard_->changeCount();

    auto self = shared_from_this();
    if (!keys_->raise(options_.pid))
        Support::logger().warning({"Could not raise target", options_.pid});
    if (!windows_) {
        copy(noted);
        return;
    }
    waitForWindow(
        windows_, frontWindowOf(options_.pid), windowWaitTicks, static_cast<int>(checkInterval.count()),
        [self](int milliseconds, std::function<void()> work) {
            self->schedule_(std::chrono::milliseconds(milliseconds), std::move(work));
        },
        [self, noted](std::optional<ExternalWindow> window) {
            if (self->done_)
                return;
            // Typing checks the window in front again, so nothing goes astray.
            if (!window)
                Support::logger().warning({"Target window did not come to the front", self->options_.pid});
            self->copy(noted);
        });
}

void RichTextSwitcher::copy(std::uint64_t noted)
{
    auto self = shared_from_this();
    schedule_(keyPause, [self] {
        if (self->done_)
            return;
        if (self->options_.selectAll) {
            if (!self->keys_->typeControl('a', self->options_.pid)) {
                Support::logger().warning({"Could not type the copy keys", "a"});
                return;
            }
            self->schedule_(keyPause, [self] {
                if (!self->done_ && !self->keys_->typeControl('c', self->options_.pid))
                    Support::logger().warning({"Could not type the copy keys", "c"});
            });
        } else if (!self->keys_->typeControl('c', self->options_.pid)) {
            Support::logger().warning({"Could not type the copy keys", "c"});
        }
    });
    schedule_(checkInterval, [self, noted] { self->checkCopy(noted, 0); });
}

void RichTextSwitcher::checkCopy(std::uint64_t noted, int unchanged)
{
    if (done_)
        return;
    if (clipboard_->changeCount() != noted) {
        copied();
        return;
    }
    if (unchanged >= unchangedChecks) {
        finish(SwitchError::copyError);
        return;
    }
    auto self = shared_from_this();
    schedule_(checkInterval, [self, noted, unchanged] { self->checkCopy(noted, unchanged + 1); });
}

void RichTextSwitcher::copied()
{
    const ClipboardContents copy = clipboard_->contents();
    const std::string* rtf = format(copy, {"text/rtf", "application/rtf", "text/richtext"});
    const std::string* html = format(copy, {"text/html"});
    if (!rtf && !html) {
        Support::logger().debug({"no rtf detected"});
        finish(SwitchError::noRTFFound);
        return;
    }
    ClipboardContents rewritten;
    if (rtf)
        if (auto text = rewriteRtfFont(*rtf, options_.postScriptName)) {
            rewritten["text/rtf"] = *text;
            rewritten["application/rtf"] = std::move(*text);
        }
    if (html)
        if (auto text = rewriteHtmlFont(*html, options_.postScriptName))
            rewritten["text/html"] = std::move(*text);
    if (rewritten.empty()) {
        Support::logger().warning({"Could not convert pasteboard to rtf"});
        finish(SwitchError::noRTFFound);
        return;
    }
    // Programs that take only plain text paste the selection unchanged.
    if (const std::string* plain = format(copy, {"text/plain;charset=utf-8", "text/plain"}))
        rewritten["text/plain"] = *plain;
    auto self = shared_from_this();
    schedule_(options_.delay, [self, rewritten] {
        if (!self->done_)
            self->paste(rewritten);
    });
}

void RichTextSwitcher::paste(const ClipboardContents& rewritten)
{
    auto self = shared_from_this();
    clipboard_->offer(rewritten, [self] {
        if (self->done_ || self->read_)
            return;
        self->read_ = true;
        self->schedule_(keyPause, [self] { self->finish(std::nullopt); });
    });
    if (!keys_->raise(options_.pid))
        Support::logger().warning({"Could not raise target", options_.pid});
    schedule_(keyPause, [self] {
        if (self->done_)
            return;
        if (!self->keys_->typeControl('v', self->options_.pid)) {
            Support::logger().warning({"Could not type the paste keys"});
            self->finish(SwitchError::pasteNotTyped);
        }
    });
    schedule_(pasteReadLimit, [self] {
        if (!self->read_)
            self->finish(SwitchError::pasteNotRead);
    });
}

void RichTextSwitcher::finish(std::optional<SwitchError> error)
{
    if (done_)
        return;
    done_ = true;
    clipboard_->restore(backup_);
    switching = false;
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion)
        completion(error);
}

} // namespace glyphora
