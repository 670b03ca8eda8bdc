#pragma once
// Type-to-select on a font list's view: every key press on the view goes to
// a SequentialTyper first (as the typer reads it: the text the key types,
// empty for arrows and other keys that type nothing, a control character for
// Return, Escape, Tab and Ctrl+letter, and whether Alt is held); a key the
// typer takes goes no further, any other reaches the view's own handling.

#include "window/SequentialTyper.h"

#include <QObject>

#include <functional>
#include <string>

class QKeyEvent;
class QWidget;

namespace glyphora {

SequentialTyper::KeyInput typerKeyInput(const QKeyEvent& event);

class TyperKeyFilter final : public QObject {
public:
    // Both font lists type with a throttle of 0.2 s and forget after 0.8 s.
    static constexpr TimedQueue::Interval throttle{0.2};
    static constexpr TimedQueue::Interval resetDelay{0.8};

    // Watches `view` until either goes. Installed after the view's other
    // filters, it sees every key press before them. The action runs on the
    // main queue with the text typed so far, never after the filter is gone.
    TyperKeyFilter(QWidget& view, std::function<void(const std::string& sequence)> action,
                   std::shared_ptr<TimedQueue> queue = TimedQueue::main());

    const SequentialTyper& typer() const { return typer_; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Compared, never used: the view may go first.
    const QObject* view_;
    SequentialTyper typer_;
};

} // namespace glyphora
