#pragma once
// What a feedback message carries besides the user's words, shown before it
// is sent: a tab per profile segment (Log, Settings, System) over a
// read-only, selectable text 400 × 500. Shown in a popover by the feedback form.

#include "support/FeedbackReporter.h"

#include <QWidget>

#include <vector>

class QPlainTextEdit;
class QTabBar;

namespace glyphora {

class FeedbackInfoView final : public QWidget {
public:
    explicit FeedbackInfoView(QWidget* parent = nullptr);

    // Called once, before the view is shown: segment 0 is selected.
    void show(std::vector<ProfileSegment> info);

    QTabBar* switcher() const { return switcher_; }
    QPlainTextEdit* content() const { return content_; }

private:
    void switchContent(int index);

    QTabBar* switcher_;
    QPlainTextEdit* content_;
    std::vector<ProfileSegment> info_;
};

} // namespace glyphora
