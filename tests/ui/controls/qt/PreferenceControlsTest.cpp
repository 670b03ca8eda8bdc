#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/controls/qt/Dropdown.h"
#include "ui/controls/qt/PreferenceCheckbox.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <thread>
#include <vector>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

using StringArray = Preferences::StringArray;

class PreferenceControlsTest : public ::testing::Test {
protected:
    std::shared_ptr<UserDefaults> defaults =
        glyphora::testing::scratchDefaults("prefcontrols");
    Preferences prefs{defaults};
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);

    template <typename Control>
    Control* place(Control* control)
    {
        layout->addWidget(control);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return control;
    }

    int countNotifications(const Preferences::AnyKey& key, SimpleNotifier<Void>::SubscriptionPtr& keep)
    {
        auto counter = std::make_shared<int>(0);
        keep = prefs.notifier(key).subscribe([counter](const Void&) { ++*counter; });
        counters.push_back(counter);
        return static_cast<int>(counters.size()) - 1;
    }
    std::vector<std::shared_ptr<int>> counters;
};

TEST_F(PreferenceControlsTest, ACheckboxShowsItsPreferenceAndFollowsChangesMadeElsewhere)
{
    prefs.set(true, Preferences::importHidden());
    auto* box = place(new PreferenceCheckbox(QStringLiteral("Import hidden fonts"), Preferences::importHidden(), prefs));
    EXPECT_TRUE(box->isChecked());

    prefs.set(false, Preferences::importHidden());
    EXPECT_TRUE(waitUntil([&] { return !box->isChecked(); }));
    // Preferences notify on the writing thread; the box still follows.
    std::thread writer([this] { prefs.set(true, Preferences::importHidden()); });
    writer.join();
    EXPECT_TRUE(waitUntil([&] { return box->isChecked(); }));
    glyphora::testing::saveShot(window, QStringLiteral("preference-checkbox"));
}

TEST_F(PreferenceControlsTest, AClickStoresTheValueAndTellsTheOtherObserversOnce)
{
    auto* box = place(new PreferenceCheckbox(QStringLiteral("Import hidden fonts"), Preferences::importHidden(), prefs));
    ASSERT_FALSE(box->isChecked());
    SimpleNotifier<Void>::SubscriptionPtr keep;
    const int counter = countNotifications(Preferences::importHidden(), keep);

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(prefs.boolValue(Preferences::importHidden()));
    EXPECT_EQ(*counters[counter], 1);
    // The box's own following of the key writes nothing back.
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(*counters[counter], 1);
    EXPECT_TRUE(box->isChecked());

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(prefs.boolValue(Preferences::importHidden()));
    EXPECT_EQ(*counters[counter], 2);
}

TEST_F(PreferenceControlsTest, AnUnboundCheckboxStoresNothing)
{
    auto* box = place(new PreferenceCheckbox);
    SimpleNotifier<Void>::SubscriptionPtr keep;
    const int counter = countNotifications(Preferences::importHidden(), keep);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(*counters[counter], 0);

    // Bound later, it shows the key's value at once.
    prefs.set(false, Preferences::importHidden());
    box->setPreferenceKey(Preferences::importHidden());
    EXPECT_FALSE(box->isChecked());
}

TEST_F(PreferenceControlsTest, ADropdownHandsTheChosenTagToItsProxy)
{
    auto* dropdown = place(new Dropdown);
    dropdown->addItem(QStringLiteral("Small"), 12);
    dropdown->addItem(QStringLiteral("Medium"), 24);
    dropdown->addItem(QStringLiteral("Large"), 48);
    dropdown->setFocus();

    // Without a proxy a choice changes nothing but the selection.
    QTest::keyClick(dropdown, Qt::Key_Down);
    EXPECT_EQ(dropdown->currentIndex(), 1);

    std::int64_t stored = 48;
    std::vector<std::int64_t> written;
    dropdown->setProxy(std::make_shared<Proxy<std::int64_t>>([&] { return stored; }, [&](std::int64_t value) {
        stored = value;
        written.push_back(value);
    }));
    EXPECT_EQ(dropdown->currentIndex(), 2);
    EXPECT_TRUE(written.empty());

    QTest::keyClick(dropdown, Qt::Key_Up);
    EXPECT_EQ(written, std::vector<std::int64_t>{24});
    // Selecting in code is not a choice.
    dropdown->setCurrentIndex(0);
    EXPECT_EQ(written, std::vector<std::int64_t>{24});
    EXPECT_EQ(dropdown->tag(0), 12);
    EXPECT_EQ(dropdown->tag(3), std::nullopt);
}

} // namespace
