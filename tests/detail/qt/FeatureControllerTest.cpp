#include "detail/qt/FeatureController.h"
#include "detail/qt/FeaturePreview.h"

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "TestEnvironment.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "preview/qt/PreviewCellLight.h"
#include "ui/controls/qt/BorderView.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/grid/qt/IndicatorHeaderView.h"
#include "ui/controls/qt/Label.h"
#include "ui/alerts/qt/MessageViewController.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QWidgetAction>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

FontItem featuresFixtureItem(const std::string& file)
{
    const auto path = glyphora::testing::fixture("fonts/" + file);
    auto face = std::make_shared<const FontFace>(path);
    FontItem::Descriptor descriptor;
    descriptor.file = path;
    descriptor.name = face->postScriptName();
    FontDataExtractor extractor(face, path);
    return FontItem(file, face, descriptor, path, FontItem::CachedFontProps::fromExtractor(extractor));
}

DisplayFeature featureNamed(std::string_view raw)
{
    return *DisplayFeature::fromRawValue(raw);
}

// The tab in a scroll area as the pane shows it, loading on a queue of its own.
class FeaturesTabWorld {
public:
    explicit FeaturesTabWorld(const std::string& file, DisplayConfig config = {})
        : controller(featuresFixtureItem(file), std::move(config), DispatchQueue("test.features.loading"), "en_US")
    {
        controller.setOnChangedFeatures([this](const DisplayFeatures& features) { sent.push_back(features); });
        area.setWidgetResizable(true);
        area.resize(700, 900);
        area.setWidget(controller.contentView());
        area.show();
        waitForLoads();
    }

    void waitForLoads()
    {
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return controller.pendingLoads() == 0; }));
        QApplication::processEvents();
    }

    std::vector<std::string> groupNames() const
    {
        std::vector<std::string> names;
        for (const auto& group : controller.groups())
            names.push_back(group.label->text().toStdString());
        return names;
    }

    const FeatureController::FeatureRow* row(std::string_view raw) const
    {
        for (const auto& group : controller.groups())
            for (const auto& row : group.features)
                if (row.preview->feature().rawValue() == raw)
                    return &row;
        return nullptr;
    }

    FeatureController controller;
    QScrollArea area;
    std::vector<DisplayFeatures> sent;
};

QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(FeaturesTab, LoadsGroupsWithDefaultsOnAndPreviewsPerFeature)
{
    DisplayConfig config;
    config.features = DisplayFeatures{}; // defaults off at creation
    FeaturesTabWorld world("GlyphoraTest-Regular.ttf", config);
    EXPECT_EQ(world.groupNames(),
              (std::vector<std::string>{"Ligatures", "Alternates", "Stylistic Sets", "Misc", "Positional"}));
    const auto* liga = world.row("liga");
    ASSERT_TRUE(liga);
    EXPECT_TRUE(liga->title->isEnabled) << "a default feature is on after loading";
    ASSERT_TRUE(liga->preview->grid()) << "liga substitutes: a grid";
    EXPECT_GT(liga->preview->grid()->cellCount(), 0);
    EXPECT_EQ(liga->preview->grid()->cellSize(), QSize(69, 78));
    const std::vector<GridCell*> cells = liga->preview->grid()->visibleCells();
    ASSERT_EQ(static_cast<std::int64_t>(cells.size()), liga->preview->grid()->cellCount());
    auto* firstCell = dynamic_cast<PreviewCellLight*>(&cells.front()->view());
    ASSERT_TRUE(firstCell);
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return firstCell->image().has_value(); }))
        << "the sample renders";

    const auto* kern = world.row("kern");
    ASSERT_TRUE(kern);
    EXPECT_FALSE(kern->preview->grid()) << "a positioning feature shows one cell";
    EXPECT_EQ(kern->preview->view()->height(), FeaturePreview::singleCellHeight);

    const auto* ccmp = world.row("ccmp");
    ASSERT_TRUE(ccmp);
    EXPECT_TRUE(ccmp->title->isAlternate());
    EXPECT_TRUE(ccmp->title->isEnabled) << "required features show as on";
    EXPECT_TRUE(world.sent.empty()) << "loading tells the owner nothing";
    glyphora::testing::saveShot(world.area, "features-tab");
}

TEST(FeaturesTab, HoverSendsATemporaryValueAndClickCommits)
{
    FeaturesTabWorld world("GlyphoraTest-Regular.ttf");
    const auto* liga = world.row("liga");
    ASSERT_TRUE(liga);
    const DisplayFeature feature = featureNamed("liga");

    liga->title->hoverStateChanged(HoverState::hovering(HoverState::Modifier::none));
    ASSERT_EQ(world.sent.size(), 1u);
    EXPECT_FALSE(world.sent.back().enabledFeatures.contains(feature));
    liga->title->hoverStateChanged(HoverState::normal());
    ASSERT_EQ(world.sent.size(), 2u);
    EXPECT_TRUE(world.sent.back().enabledFeatures.contains(feature));
    EXPECT_TRUE(world.controller.choice().state().enabledFeatures.contains(feature));

    QTest::mouseClick(liga->title, Qt::LeftButton, {}, liga->title->activeRect().center());
    ASSERT_EQ(world.sent.size(), 3u);
    EXPECT_FALSE(world.sent.back().enabledFeatures.contains(feature));
    EXPECT_FALSE(world.controller.choice().state().enabledFeatures.contains(feature));
    EXPECT_FALSE(liga->title->isEnabled);

    // A required row neither hovers nor clicks.
    const auto* ccmp = world.row("ccmp");
    ASSERT_TRUE(ccmp);
    QTest::mouseClick(ccmp->title, Qt::LeftButton, {}, ccmp->title->activeRect().center());
    EXPECT_EQ(world.sent.size(), 3u);
    EXPECT_TRUE(ccmp->title->isEnabled);
}

TEST(FeaturesTab, AScreenReaderReadsEachFeatureAsACheckBoxItCanToggle)
{
    FeaturesTabWorld world("GlyphoraTest-Regular.ttf");
    struct Case {
        const char* feature;
        bool checked;
        bool toggles;
    };
    // A default feature starts on; a required one is on and cannot be turned off.
    for (const Case& test : {Case{"liga", true, true}, Case{"ccmp", true, false}}) {
        SCOPED_TRACE(test.feature);
        const auto* row = world.row(test.feature);
        ASSERT_TRUE(row);
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(row->title);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->role(), QAccessible::CheckBox);
        EXPECT_EQ(box->text(QAccessible::Name), row->title->label()->text());
        EXPECT_FALSE(box->text(QAccessible::Name).isEmpty());
        EXPECT_TRUE(box->state().checkable);
        EXPECT_EQ(box->state().checked, test.checked);
        EXPECT_EQ(box->childCount(), 0) << "the title is read once, as the box's name";
        QAccessibleActionInterface* actions = box->actionInterface();
        ASSERT_NE(actions, nullptr);
        EXPECT_EQ(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()), test.toggles);
        if (!test.toggles)
            continue;
        const std::size_t sent = world.sent.size();
        actions->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(box->state().checked, !test.checked);
        ASSERT_EQ(world.sent.size(), sent + 1);
        EXPECT_EQ(world.sent.back().enabledFeatures.contains(featureNamed(test.feature)), !test.checked)
            << "toggled as a click would";
    }
}

TEST(FeaturesTab, ShowTakesOverFeaturesAndUpdateLeavesRows)
{
    FeaturesTabWorld world("GlyphoraTest-Regular.ttf");
    const auto* ss01 = world.row("ss01");
    ASSERT_TRUE(ss01);
    EXPECT_FALSE(ss01->title->isEnabled);

    DisplayConfig withSet;
    withSet.features = DisplayFeatures{};
    withSet.features.enable(featureNamed("ss01"));
    world.controller.show(withSet);
    EXPECT_TRUE(ss01->title->isEnabled);
    EXPECT_TRUE(world.row("liga")->title->isEnabled) << "what was on stays on";

    DisplayConfig withoutSet;
    withoutSet.features = DisplayFeatures{};
    world.controller.update(withoutSet);
    EXPECT_TRUE(ss01->title->isEnabled) << "update re-renders without touching the rows";
    EXPECT_FALSE(ss01->preview->config().features.enabledFeatures.contains(featureNamed("liga")));
    EXPECT_TRUE(ss01->preview->config().features.enabledFeatures.contains(featureNamed("ss01")));
}

TEST(FeaturesTab, ScriptMenuSelectsALanguageSystemAndReloads)
{
    FeaturesTabWorld world("GlyphoraTest-Regular.ttf");
    EXPECT_EQ(world.controller.dataSource().script(), FeaturesDataSource::ScriptQuery::defaultQuery());
    EXPECT_EQ(world.controller.scriptSelectorButton()->text(), "Default");
    EXPECT_FALSE(world.row("locl"));

    std::unique_ptr<QMenu> menu = world.controller.makeScriptMenu();
    EXPECT_EQ(actionTexts(*menu), (QStringList{"Default", "Latin  latn"}));
    QMenu* latin = menu->actions()[1]->menu();
    ASSERT_TRUE(latin);
    EXPECT_EQ(actionTexts(*latin), (QStringList{"Default", "Turkish  TRK "}));
    // The tag shows after the name in small secondary text.
    {
        auto* row = qobject_cast<QWidgetAction*>(latin->actions()[1]);
        ASSERT_TRUE(row) << "a plain row";
        QWidget* shown = row->requestWidget(latin);
        ASSERT_TRUE(shown);
        auto* tag = shown->findChild<QLabel*>(QStringLiteral("menuSecondary"));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->text().trimmed(), QStringLiteral("TRK"));
        QLabel* name = nullptr;
        for (QLabel* label : shown->findChildren<QLabel*>())
            if (label != tag)
                name = label;
        ASSERT_TRUE(name);
        EXPECT_LT(tag->font().pointSizeF(), name->font().pointSizeF());
    }
    latin->actions()[1]->trigger();
    EXPECT_EQ(world.controller.scriptSelectorButton()->text(), QString::fromUtf8("Latin \u2013 Turkish"));
    world.waitForLoads();
    EXPECT_TRUE(world.row("locl")) << "Turkish has locl";
    glyphora::testing::saveShot(*world.controller.auxiliaryView(), "features-script-selector");
}

TEST(FeaturesTab, FaceWithoutFeaturesShowsTheEmptyMessage)
{
    FeaturesTabWorld world("GlyphoraTestNoFeatures-Regular.ttf");
    EXPECT_TRUE(world.controller.groups().empty());
    MessageViewController& message = world.controller.messageController();
    EXPECT_EQ(message.titleField()->text(), "No features available");
    EXPECT_EQ(message.messageField()->text(), "This font does not support OpenType features");
    glyphora::testing::saveShot(world.area, "features-tab-empty");
}

TEST(FeaturesTab, CopyMenusCopyCssAndSampleText)
{
    FeaturesTabWorld world("GlyphoraTest-Regular.ttf");
    std::unique_ptr<QMenu> css = world.controller.makeCopyMenu(featureNamed("ss01"));
    ASSERT_EQ(actionTexts(*css), (QStringList{"ss01", "-", "Copy CSS value"}));
    EXPECT_TRUE(css->actions()[0]->font().bold());
    css->actions()[2]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), R"(font-feature-settings: "ss01" on;)");

    const auto* liga = world.row("liga");
    ASSERT_TRUE(liga);
    std::unique_ptr<QMenu> sample = liga->preview->makeContextMenu(0);
    ASSERT_TRUE(sample);
    const QStringList texts = actionTexts(*sample);
    ASSERT_GE(texts.size(), 7);
    EXPECT_EQ(texts[2], "Input");
    EXPECT_EQ(texts[3], "Output");
    ASSERT_TRUE(texts[5].startsWith("Copy Sample  ")) << texts[5].toStdString();
    sample->actions()[5]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), texts[5].mid(QStringLiteral("Copy Sample  ").size()));
    EXPECT_EQ(texts[6], "Required Features");
}

TEST(FeaturesTab, KeysScrollByPreviewRowsGroupsAndDocument)
{
    FeaturesTabWorld world("GlyphoraTest-Regular.ttf");
    world.area.resize(700, 300);
    QApplication::processEvents();
    QScrollBar* bar = world.area.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 300) << "the list must be taller than the view";
    world.controller.moveDown(KeyScrollStep::line);
    EXPECT_EQ(bar->value(), 78) << "one compact 30-point cell at this width";
    world.controller.moveUp(KeyScrollStep::line);
    world.controller.moveUp(KeyScrollStep::line);
    EXPECT_EQ(bar->value(), 0) << "not above the top";

    auto headerY = [&](std::size_t group) {
        return world.controller.groups()[group].title->mapTo(world.controller.contentView(), QPoint(0, 0)).y();
    };
    bar->setValue((headerY(1) + headerY(2)) / 2);
    world.controller.moveDown(KeyScrollStep::page);
    EXPECT_EQ(bar->value(), headerY(2));
    bar->setValue((headerY(1) + headerY(2)) / 2);
    world.controller.moveUp(KeyScrollStep::page);
    EXPECT_EQ(bar->value(), headerY(1));

    world.controller.moveDown(KeyScrollStep::document);
    EXPECT_EQ(bar->value(), bar->maximum());
    world.controller.moveUp(KeyScrollStep::document);
    EXPECT_EQ(bar->value(), 0);
}

TEST(FeaturesTab, ALoadCompletingAfterTheTabIsGoneDoesNothing)
{
    DispatchQueue queue("test.features.slow");
    std::atomic<bool> release{false};
    queue.async([&] {
        while (!release)
            std::this_thread::yield();
    });
    {
        FeatureController controller(featuresFixtureItem("GlyphoraTest-Regular.ttf"), DisplayConfig{}, queue, "en_US");
        controller.contentView();
        EXPECT_EQ(controller.pendingLoads(), 1);
    }
    release = true;
    std::atomic<bool> drained{false};
    queue.async([&] { drained = true; });
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return drained.load(); }));
    QApplication::processEvents(); // the completion finds the tab gone
}

} // namespace
