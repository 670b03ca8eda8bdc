#pragma once
// Type-to-select in the font lists: characters typed in quick succession
// are collected into one sequence, the owner's action sees the sequence at
// most once per throttle interval (one interval after the first character of
// a burst, never at once), and the sequence is forgotten one reset delay
// after the last accepted character.
//
// The owner hands it every key press before handling the key itself, and
// handles the key only when the typer did not take it:
//
//     if (!typer.interpretKeyEvent({event->text().toStdString(), altHeld}))
//         ... handle the key as without the typer ...
//
// Text is taken; commands (arrows, Return, Escape, Tab, anything whose text
// is empty or a control character) never are, nor is text typed with Alt
// held, nor a space that would start a sequence.
//
// Main thread only; the action and the reset run on the given queue (the
// main queue by default). Destroying the typer calls off what waits.

#include "ui/timing/SchedulingHelpers.h"
#include "ui/timing/TimedQueue.h"

#include <functional>
#include <memory>
#include <string>

namespace glyphora {

class SequentialTyper {
public:
    // One key press as the keyboard interprets it: the text it types (empty
    // for keys that type nothing) and whether Alt is among the held modifiers.
    struct KeyInput {
        std::string text;
        bool altHeld = false;
    };

    SequentialTyper(std::function<void(const std::string& sequence)> action, TimedQueue::Interval throttle,
                    TimedQueue::Interval resetDelay, std::shared_ptr<TimedQueue> queue = TimedQueue::main());
    SequentialTyper(const SequentialTyper&) = delete;
    SequentialTyper& operator=(const SequentialTyper&) = delete;

    // Clears hasHandledKeyEvent, lets the typer take the key if it is text,
    // and returns hasHandledKeyEvent.
    bool interpretKeyEvent(const KeyInput& key);

    // Adds text to the sequence, asks for a throttled run of the action and
    // restarts the reset delay.
    void append(const std::string& text);

    const std::string& sequence() const { return sequence_; }
    // Set when the last interpreted key added text.
    bool hasHandledKeyEvent() const { return hasHandledKeyEvent_; }
    void setHasHandledKeyEvent(bool handled) { hasHandledKeyEvent_ = handled; }

private:
    void insertText(const std::string& text, bool altHeld);

    std::string sequence_;
    std::function<void(const std::string&)> action_;
    TimedQueue::Interval resetDelay_;
    bool hasHandledKeyEvent_ = false;
    // Both hold `this` in what they schedule and call it off when destroyed,
    // so nothing runs after the typer is gone.
    Throttle throttledAction_;
    Debouncer debounceReset_;
};

} // namespace glyphora
