#pragma once
// Switches the font of the text selected in another program through that
// program's own Copy and Paste: it raises the program, types Ctrl+A (when
// asked) and Ctrl+C into it, reads the copied rich text ("text/rtf", else
// "text/html"), gives every run the new font at the run's own size, offers
// the result on the clipboard and types Ctrl+V; once the program has read
// the pasted data, the clipboard gets back what it held before.
//
// The clipboard is backed up before anything is typed and restored on every
// way out: success, a copy that never came, no rich text, a paste the
// program did not read within five seconds. The completion is called exactly
// once, on the main thread. Only one switch runs at a time: a switch asked
// for while another runs fails at once with switchInProgress and touches
// nothing.
//
// Keys are typed only while the target's window is in front; when it does
// not come to the front, nothing is typed and the switch fails. Given the
// desktop's window list, the switcher waits after raising the target until
// the list shows the target's window in front (about 1.1 s at most) before
// it types the copy keys.
//
// Typing into other programs needs a desktop that allows it (X11 with the
// XTEST extension); without it the switch fails with noAXPermission and the
// user is told why. Main thread only.

#include "foundation/Alerting.h"
#include "platform/facilities/scripting/ExternalWindow.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

// The clipboard as the switcher uses it: formats (MIME types) to bytes.
using ClipboardContents = std::map<std::string, std::string>;

class SwitchClipboard {
public:
    virtual ~SwitchClipboard() = default;
    // Grows by one at every change of the clipboard, whoever made it.
    virtual std::uint64_t changeCount() const = 0;
    // What the clipboard holds now, every format of it (bounded by the
    // implementation).
    virtual ClipboardContents contents() const = 0;
    // Offers the contents; their data is handed over only when another
    // program asks for it, and `onRead` is called (on the main thread) the
    // first time it does.
    virtual void offer(const ClipboardContents& contents, std::function<void()> onRead) = 0;
    // Puts the contents back as they were (an empty map clears it).
    virtual void restore(const ClipboardContents& contents) = 0;
};

class Keystrokes {
public:
    virtual ~Keystrokes() = default;
    // Whether keystrokes can be typed into other programs on this desktop.
    virtual bool available() const = 0;
    // Brings a window of the program `pid` to the front; false when it has none.
    virtual bool raise(std::int32_t pid) = 0;
    // Types Ctrl and the key of the letter into the window in front, only
    // when that window belongs to the program `pid`; false when it does not
    // or no key types the letter. Keys never go to a program by mistake.
    virtual bool typeControl(char letter, std::int32_t pid) = 0;
};

class RichTextSwitcher : public std::enable_shared_from_this<RichTextSwitcher> {
public:
    enum class SwitchError {
        copyError,        // the clipboard did not change within about 1.1 s of the copy
        noRTFFound,       // the copy holds no rich text, or none that reads
        noAXPermission,   // keystrokes cannot be typed into other programs
        switchInProgress, // another switch has not finished
        pasteNotRead,     // the program did not read the paste within 5 s
        pasteNotTyped,    // Ctrl+V could not be typed into the program
    };
    static const char* describe(SwitchError error);

    // How the target pastes. Every type is Ctrl+V here: this desktop has no
    // pasteboard for fonts, and Ctrl+Shift+V pastes plain text.
    enum class PasteType : std::uint8_t { standard = 0, style = 1, matchStyle = 2 };

    struct Options {
        std::string postScriptName;
        std::int32_t pid = 0;
        // The target's name for the alert; empty when unknown.
        std::string appName;
        bool selectAll = false;
        PasteType pasteType = PasteType::standard;
        std::chrono::milliseconds delay{0};
        friend bool operator==(const Options&, const Options&) = default;
    };

    using Completion = std::function<void(std::optional<SwitchError> error)>;
    // Runs the work on the main thread after the pause (also after 0).
    using Schedule = std::function<void(std::chrono::milliseconds pause, std::function<void()> work)>;

    static constexpr std::chrono::milliseconds keyPause{100};
    static constexpr std::chrono::milliseconds checkInterval{100};
    static constexpr int unchangedChecks = 10;
    static constexpr std::chrono::milliseconds pasteReadLimit{5000};

    // `alerter` may be null (no alert is shown).
    RichTextSwitcher(std::shared_ptr<SwitchClipboard> clipboard, std::shared_ptr<Keystrokes> keys, Schedule schedule,
                     std::shared_ptr<Alerting> alerter);
    virtual ~RichTextSwitcher() = default;

    // The list the switcher waits on for the target's window; none: no wait.
    void setWindowList(std::shared_ptr<WindowListSource> windows) { windows_ = std::move(windows); }
    // The ticks of that wait: every 0.1 s, 10 of them after the first look.
    static constexpr int windowWaitTicks = 10;

    // Starts a switch; the switcher keeps itself alive until it completes.
    void switchFont(const Options& options, Completion completion);

    // The alert that tells why keystrokes cannot be sent.
    static Alert accessibilityAlert(const std::string& appName);

    // Whether a switch of any switcher is running.
    static bool isSwitching();

private:
    void copy(std::uint64_t noted);
    void checkCopy(std::uint64_t noted, int unchanged);
    void copied();
    void paste(const ClipboardContents& rewritten);
    void finish(std::optional<SwitchError> error);

    std::shared_ptr<SwitchClipboard> clipboard_;
    std::shared_ptr<Keystrokes> keys_;
    Schedule schedule_;
    std::shared_ptr<Alerting> alerter_;
    std::shared_ptr<WindowListSource> windows_;
    Options options_;
    Completion completion_;
    ClipboardContents backup_;
    bool running_ = false;
    bool done_ = false;
    bool read_ = false;
};

} // namespace glyphora
