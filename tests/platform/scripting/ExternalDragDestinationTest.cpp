#include "platform/scripting/ExternalDragDestination.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>

using namespace glyphora;
using json = nlohmann::json;

namespace {

json windowInfo(std::int64_t number, std::int32_t pid, Rect frame, std::int32_t layer, const char* owner = "App")
{
    json info{{"windowNumber", number},
              {"bounds", {{"X", frame.origin.x}, {"Y", frame.origin.y}, {"Width", frame.size.width},
                          {"Height", frame.size.height}}},
              {"pid", pid},
              {"layer", layer}};
    if (owner)
        info["ownerName"] = owner;
    return info;
}

// A desktop whose windows the test lays out; the window at a point is the
// test's answer.
class FakeWindowList final : public WindowListSource {
public:
    std::int32_t ownPid() const override { return 100; }
    bool listsOtherPrograms() const override { return lists; }
    std::vector<json> windowInfos(bool) override
    {
        ++listings;
        return infos;
    }
    std::int64_t windowNumberAt(Point) override { return numberAtPoint; }
    std::optional<std::string> programIdentifier(std::int32_t pid) override
    {
        const auto found = identifiers.find(pid);
        return found == identifiers.end() ? std::nullopt : std::optional(found->second);
    }

    bool lists = true;
    std::vector<json> infos;
    std::int64_t numberAtPoint = 0;
    std::map<std::int32_t, std::string> identifiers{{100, "org.example.glyphora"},
                                                    {200, ExternalDragDestination::fileManagerIdentifier},
                                                    {300, "com.aptonic.Dropzone4"},
                                                    {400, "org.example.shelf"},
                                                    {500, ExternalDragDestination::notificationsIdentifier},
                                                    {600, "org.example.editor"}};
    int listings = 0;
};

using Destination = ExternalDragDestination::Destination;

} // namespace

TEST(ExternalWindowTest, WindowsReadFromInfoMaps)
{
    const auto full = ExternalWindow::fromInfo(windowInfo(7, 42, {{1, 2}, {3, 4}}, 0));
    ASSERT_TRUE(full);
    EXPECT_EQ(*full, (ExternalWindow{42, 7, {{1, 2}, {3, 4}}, 0, "App"}));
    // The number may come as any number.
    json fractional = windowInfo(7, 42, {{1, 2}, {3, 4}}, 0);
    fractional["windowNumber"] = 7.0;
    EXPECT_EQ(ExternalWindow::fromInfo(fractional)->windowNumber, 7);

    EXPECT_EQ(ExternalWindow::fromInfo(windowInfo(7, 42, {}, 0, nullptr))->owner, std::nullopt);
    json numericOwner = windowInfo(7, 42, {}, 0);
    numericOwner["ownerName"] = 5;
    EXPECT_EQ(ExternalWindow::fromInfo(numericOwner)->owner, std::nullopt);

    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
    };
    const Case spoiled[] = {
        {"no layer", [](json& i) { i.erase("layer"); }},
        {"no pid", [](json& i) { i.erase("pid"); }},
        {"no number", [](json& i) { i.erase("windowNumber"); }},
        {"no bounds", [](json& i) { i.erase("bounds"); }},
        {"bounds without a width", [](json& i) { i["bounds"].erase("Width"); }},
        {"bounds as text", [](json& i) { i["bounds"] = "0 0 10 10"; }},
        {"pid as text", [](json& i) { i["pid"] = "42"; }},
        {"fractional layer", [](json& i) { i["layer"] = 1.5; }},
        {"pid beyond 32 bits", [](json& i) { i["pid"] = 1LL << 40; }},
        {"not a map", [](json& i) { i = json::array({1, 2}); }},
    };
    for (const Case& c : spoiled) {
        json info = windowInfo(7, 42, {{1, 2}, {3, 4}}, 0);
        c.spoil(info);
        EXPECT_FALSE(ExternalWindow::fromInfo(info)) << c.name;
    }
}

TEST(ExternalDragDestinationTest, ClassifiesByOwnerAndLevel)
{
    FakeWindowList desktop;
    desktop.infos = {
        windowInfo(1, 100, {{0, 0}, {500, 500}}, WindowLevel::status),      // our own, even at status level
        windowInfo(2, 200, {{0, 0}, {500, 500}}, WindowLevel::desktopIcon), // the file manager's desktop
        windowInfo(3, 300, {{0, 0}, {20, 20}}, WindowLevel::status),        // a drop shelf's status item
        windowInfo(4, 400, {{0, 0}, {20, 20}}, WindowLevel::status),        // another status item
        windowInfo(5, 500, {{0, 0}, {300, 80}}, WindowLevel::normal),       // a notification banner
        windowInfo(6, 600, {{0, 0}, {300, 80}}, WindowLevel::normal),
        windowInfo(7, 700, {{0, 0}, {300, 80}}, WindowLevel::normal),       // a program without identifier
        windowInfo(8, 600, {{0, 0}, {300, 80}}, WindowLevel::dock),
    };
    ExternalDragDestination classifier(desktop);
    struct Case {
        std::int64_t number;
        Destination expected;
        const char* text;
    };
    const Case cases[] = {
        {1, ExternalDragDestination::Intern{}, "intern"},
        {2, ExternalDragDestination::Finder{}, "finder"},
        {3, ExternalDragDestination::Extern{300}, "extern com.aptonic.Dropzone4"},
        {4, ExternalDragDestination::Unsupported{}, "unsupported"},
        {5, ExternalDragDestination::Unsupported{}, "unsupported"},
        {6, ExternalDragDestination::Extern{600}, "extern org.example.editor"},
        {7, ExternalDragDestination::Extern{700}, "extern 700"},
        {8, ExternalDragDestination::Unsupported{}, "unsupported"},
    };
    for (const Case& c : cases) {
        desktop.numberAtPoint = c.number;
        const Destination answer = classifier.destination(Point{10, 10});
        EXPECT_EQ(answer, c.expected) << c.number;
        EXPECT_EQ(classifier.describe(answer), c.text);
    }
    desktop.numberAtPoint = 0;
    EXPECT_EQ(classifier.destination(Point{10, 10}), Destination{ExternalDragDestination::Unsupported{}});
    EXPECT_EQ(desktop.listings, 1);
}

TEST(ExternalDragDestinationTest, NewWindowsAreFoundAfterOneRefreshThenFromTheCache)
{
    FakeWindowList desktop;
    desktop.infos = {windowInfo(1, 600, {{0, 0}, {100, 100}}, WindowLevel::normal)};
    ExternalDragDestination classifier(desktop);
    desktop.numberAtPoint = 1;
    classifier.destination(Point{5, 5});
    EXPECT_EQ(desktop.listings, 1);

    desktop.infos.insert(desktop.infos.begin(), windowInfo(9, 200, {{50, 50}, {100, 100}}, WindowLevel::normal));
    desktop.numberAtPoint = 9;
    EXPECT_EQ(classifier.destination(Point{60, 60}), Destination{ExternalDragDestination::Finder{}});
    EXPECT_EQ(desktop.listings, 2);
    // Later answers come from the cache, even after the window changes owner.
    desktop.identifiers[200] = "org.example.other";
    EXPECT_EQ(classifier.destination(Point{60, 60}), Destination{ExternalDragDestination::Finder{}});
    EXPECT_EQ(desktop.listings, 2);
}

TEST(ExternalDragDestinationTest, WindowsByPositionAreTheFrontmostEligibleOne)
{
    FakeWindowList desktop;
    desktop.infos = {
        windowInfo(1, 600, {{0, 0}, {50, 50}}, WindowLevel::dock),          // not eligible
        windowInfo(2, 600, {{100, 100}, {50, 50}}, WindowLevel::normal),    // front
        windowInfo(3, 200, {{90, 90}, {100, 100}}, WindowLevel::normal),    // behind it
        windowInfo(4, 200, {{0, 0}, {1000, 1000}}, WindowLevel::desktopIcon),
    };
    ExternalDragDestination classifier(desktop);
    // An unknown number at the point: the list is read, then searched by position.
    desktop.numberAtPoint = 99;
    EXPECT_EQ(classifier.destination(Point{97, 97}), Destination{ExternalDragDestination::Extern{600}}); // within 4
    EXPECT_EQ(classifier.destination(Point{95, 95}), Destination{ExternalDragDestination::Finder{}});
    EXPECT_EQ(classifier.destination(Point{10, 10}), Destination{ExternalDragDestination::Finder{}}); // desktop
    EXPECT_TRUE(classifier.cachedDestinations().empty()); // answers by position are not stored
    EXPECT_EQ(classifier.window(Point{2000, 2000}), std::nullopt);
}

TEST(ExternalDragDestinationTest, WithoutAWindowListEveryOtherPlaceTakesFiles)
{
    FakeWindowList desktop;
    desktop.lists = false;
    desktop.infos = {windowInfo(1, 100, {{0, 0}, {100, 100}}, WindowLevel::normal)};
    ExternalDragDestination classifier(desktop);
    desktop.numberAtPoint = 1;
    EXPECT_EQ(classifier.destination(Point{5, 5}), Destination{ExternalDragDestination::Intern{}});
    desktop.numberAtPoint = 0;
    EXPECT_EQ(classifier.destination(Point{500, 5}), Destination{ExternalDragDestination::Finder{}});
}
