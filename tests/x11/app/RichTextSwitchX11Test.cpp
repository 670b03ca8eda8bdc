// Runs on the private X11 desktop of this folder (a window manager and XTEST); skipped elsewhere.
#include "integration/RichTextSwitcher.h"
#include "integration/qt/QtSwitchClipboard.h"
#include "platform/facilities/scripting/X11Desktop.h"

#include <QApplication>
#include <QEventLoop>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <set>

using namespace glyphora;

namespace {

class DesktopKeys final : public Keystrokes {
public:
    explicit DesktopKeys(X11Desktop& desktop) : desktop_(desktop) {}
    bool available() const override { return desktop_.canType(); }
    bool raise(std::int32_t pid) override { return desktop_.raise(pid); }
    bool typeControl(char letter, std::int32_t pid) override
    {
        return desktop_.activeWindowPid() == pid && desktop_.typeControl(letter);
    }

private:
    X11Desktop& desktop_;
};

TEST(RichTextSwitchX11Test, KeystrokesSwitchTheSelectionOfATextEdit)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X11 display";
    std::shared_ptr<X11Desktop> desktop = X11Desktop::connect();
    if (!desktop || !desktop->canType())
        GTEST_SKIP() << "no X11 server with XTEST";

    // The application of this folder's main, on the private desktop.
    ASSERT_TRUE(qApp);

    QTextEdit edit;
    edit.setHtml(QStringLiteral("<p><span style=\"font-family:'DejaVu Sans'; font-size:12pt\">small</span> "
                                "<span style=\"font-family:'DejaVu Sans Mono'; font-size:24pt\">large</span></p>"));
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();

    auto clipboard = std::make_shared<QtSwitchClipboard>(QApplication::clipboard());
    auto switcher = std::make_shared<RichTextSwitcher>(
        clipboard, std::make_shared<DesktopKeys>(*desktop),
        [](std::chrono::milliseconds pause, std::function<void()> work) {
            QTimer::singleShot(pause, std::move(work));
        },
        nullptr);
    std::optional<std::optional<RichTextSwitcher::SwitchError>> outcome;
    QEventLoop loop;
    RichTextSwitcher::Options options{"DejaVuSerif", static_cast<std::int32_t>(::getpid()), "test", true,
                                      RichTextSwitcher::PasteType::standard, std::chrono::milliseconds(0)};
    switcher->switchFont(options, [&](std::optional<RichTextSwitcher::SwitchError> error) {
        outcome = error;
        loop.quit();
    });
    // A guard against a hang, not a measurement.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, std::nullopt) << RichTextSwitcher::describe(outcome->value_or(RichTextSwitcher::SwitchError{}));
    std::set<QString> families;
    std::set<double> sizes;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().text().trimmed().isEmpty())
                continue;
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QStringList names = format.fontFamilies().toStringList();
            families.insert(names.isEmpty() ? QString() : names.front());
            sizes.insert(format.fontPointSize());
        }
    EXPECT_EQ(families, std::set<QString>{QStringLiteral("DejaVuSerif")});
    EXPECT_EQ(sizes, (std::set<double>{12, 24}));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("small large"));
}

} // namespace
