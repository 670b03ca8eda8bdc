#pragma once
// The one fake of the alert service for the tests: it keeps every alert and
// progress sheet it is handed, and answers each question from a script (the
// fallback answer, the first button by default, once the script runs out),
// holds it open until the test answers it, or never answers it. Safe to call
// from any thread; answers are given outside its lock, so an answer that
// shows the next alert does not deadlock.

#include "foundation/Alerting.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::testing {

class ScriptedAlerts final : public Alerting {
public:
    enum class Answering {
        // Answers at once, from the script or else with the fallback.
        immediately,
        // Keeps the answer closure until the test calls it (openQuestion).
        holding,
        // Drops the answer closure: the question stays unanswered for good.
        never,
    };

    explicit ScriptedAlerts(Answering answering = Answering::immediately) : answering_(answering) {}

    void show(const Alert& alert, const std::optional<std::string>& help,
              std::function<void(AlertResponse)> onResponse) override
    {
        AlertResponse response;
        {
            std::lock_guard lock(mutex_);
            shown_.push_back(alert);
            helps_.push_back(help);
            if (answering_ == Answering::holding) {
                open_.push_back(std::move(onResponse));
                return;
            }
            if (answering_ == Answering::never)
                return;
            response = fallback_;
            if (!script_.empty()) {
                response = script_.front();
                script_.pop_front();
            }
        }
        if (onResponse)
            onResponse(response);
    }

    void showProgress(const std::optional<std::string>& title, const std::optional<std::string>&,
                      std::shared_ptr<ProgressUpdatable> progression) override
    {
        std::lock_guard lock(mutex_);
        progressTitles_.push_back(title.value_or(""));
        progressions_.push_back(std::move(progression));
    }

    // Queues the answer to the next question.
    void answer(int code, bool suppressionChecked = false)
    {
        std::lock_guard lock(mutex_);
        script_.push_back({code, suppressionChecked});
    }
    // The answer once the script has run out.
    void answerOtherwise(int code, bool suppressionChecked = false)
    {
        std::lock_guard lock(mutex_);
        fallback_ = {code, suppressionChecked};
    }
    void setAnswering(Answering answering)
    {
        std::lock_guard lock(mutex_);
        answering_ = answering;
    }

    // The questions held open, in the order they were asked; a held closure
    // stays here after it has been called.
    std::size_t openCount()
    {
        std::lock_guard lock(mutex_);
        return open_.size();
    }
    std::function<void(AlertResponse)> openQuestion(std::size_t index)
    {
        std::lock_guard lock(mutex_);
        return open_.at(index);
    }

    // Takes the question asked last out of the open ones and answers it.
    void answerLatest(int code, bool suppressionChecked = false)
    {
        std::function<void(AlertResponse)> respond;
        {
            std::lock_guard lock(mutex_);
            respond = std::move(open_.at(open_.size() - 1));
            open_.pop_back();
        }
        respond({code, suppressionChecked});
    }

    std::vector<Alert> shown()
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }
    // The help links handed with each alert, in order.
    std::vector<std::optional<std::string>> helps()
    {
        std::lock_guard lock(mutex_);
        return helps_;
    }
    // The message texts of the alerts shown, in order.
    std::vector<std::string> titles()
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const auto& alert : shown_)
            found.push_back(alert.messageText);
        return found;
    }
    // Their informative texts, in order.
    std::vector<std::string> texts()
    {
        std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const auto& alert : shown_)
            found.push_back(alert.informativeText);
        return found;
    }
    std::vector<std::string> progressTitles()
    {
        std::lock_guard lock(mutex_);
        return progressTitles_;
    }
    std::vector<std::shared_ptr<ProgressUpdatable>> progressions()
    {
        std::lock_guard lock(mutex_);
        return progressions_;
    }
    // Forgets what was shown (the script and the open questions stay).
    void clearShown()
    {
        std::lock_guard lock(mutex_);
        shown_.clear();
        helps_.clear();
    }

private:
    std::mutex mutex_;
    Answering answering_;
    std::deque<AlertResponse> script_;
    AlertResponse fallback_;
    std::vector<Alert> shown_;
    std::vector<std::optional<std::string>> helps_;
    std::vector<std::function<void(AlertResponse)>> open_;
    std::vector<std::string> progressTitles_;
    std::vector<std::shared_ptr<ProgressUpdatable>> progressions_;
};

} // namespace glyphora::testing
