#include "ui/alerts/qt/QuestionQueue.h"

#include "base/dispatch/DispatchQueue.h"

#include <QDialog>

#include <deque>
#include <memory>

namespace glyphora::questionqueue {

namespace {

struct Queue {
    bool open = false;
    std::deque<std::function<QDialog*()>> waiting;
};

Queue& queue()
{
    static Queue shared;
    return shared;
}

void present(std::function<QDialog*()> show);

void ended()
{
    Queue& state = queue();
    if (state.waiting.empty()) {
        state.open = false;
        return;
    }
    // Still open: nothing asked meanwhile goes before the one waiting.
    std::function<QDialog*()> next = std::move(state.waiting.front());
    state.waiting.pop_front();
    // On a turn of its own, out of the ending dialog's signal.
    DispatchQueue::main().async([next = std::move(next)]() mutable { present(std::move(next)); });
}

void present(std::function<QDialog*()> show)
{
    queue().open = true;
    QDialog* dialog = show ? show() : nullptr;
    if (!dialog) {
        ended();
        return;
    }
    auto once = std::make_shared<bool>(false);
    const auto finish = [once] {
        if (std::exchange(*once, true))
            return;
        ended();
    };
    QObject::connect(dialog, &QDialog::finished, finish);
    QObject::connect(dialog, &QObject::destroyed, finish);
}

} // namespace

void ask(std::function<QDialog*()> show)
{
    Queue& state = queue();
    if (state.open) {
        state.waiting.push_back(std::move(show));
        return;
    }
    present(std::move(show));
}

bool isAsking() { return queue().open; }

std::size_t waiting() { return queue().waiting.size(); }

} // namespace glyphora::questionqueue
