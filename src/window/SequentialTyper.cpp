#include "window/SequentialTyper.h"

#include <algorithm>

namespace glyphora {

namespace {

// Keys that type nothing or a control character (Return, Escape, Tab,
// Backspace, Ctrl+letter) are commands, never text.
bool isCommand(const std::string& text)
{
    return text.empty() || std::any_of(text.begin(), text.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

} // namespace

SequentialTyper::SequentialTyper(std::function<void(const std::string& sequence)> action,
                                 TimedQueue::Interval throttle, TimedQueue::Interval resetDelay,
                                 std::shared_ptr<TimedQueue> queue)
    : action_(std::move(action)), resetDelay_(resetDelay),
      throttledAction_(
          throttle, false, [this] { action_(sequence_); }, queue),
      debounceReset_(queue)
{
}

bool SequentialTyper::interpretKeyEvent(const KeyInput& key)
{
    hasHandledKeyEvent_ = false;
    if (!isCommand(key.text))
        insertText(key.text, key.altHeld);
    return hasHandledKeyEvent_;
}

void SequentialTyper::insertText(const std::string& text, bool altHeld)
{
    if (altHeld)
        return;
    // A space that would start a sequence is left to the owner (it opens
    // the preview there); inside a sequence it separates words.
    if (text == " " && sequence_.empty())
        return;
    append(text);
    hasHandledKeyEvent_ = true;
}

void SequentialTyper::append(const std::string& text)
{
    sequence_ += text;
    throttledAction_();
    debounceReset_(resetDelay_, [this] { sequence_.clear(); });
}

} // namespace glyphora
