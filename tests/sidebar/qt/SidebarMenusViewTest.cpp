// The sidebar's menus on QMenus (alternates shown while their keys are
// held), the naming popovers with their refusals, and the two drop targets
// driven with Qt's drag events.

#include "LogFileCapture.h"
#include "qt/SaveShot.h"
#include "sidebar/SidebarContextMenu.h"
#include "fileops/TagMenu.h"
#include "ui/menus/qt/MenuEntryRenderer.h"
#include "sidebar/qt/NewTagDropContainer.h"
#include "sidebar/qt/TagDragSinkView.h"
#include "sidebar/qt/TagNamingPopovers.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/base/qt/QtConversions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace glyphora;

namespace {

std::vector<QString> visibleTitles(const QMenu& menu)
{
    std::vector<QString> titles;
    for (const QAction* action : menu.actions())
        if (action->isVisible())
            titles.push_back(action->isSeparator() ? QStringLiteral("---") : action->text());
    return titles;
}

QAction* actionTitled(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

class MenuRows final : public SidebarMenuSource {
public:
    std::shared_ptr<TagTree> node(int row) const override
    {
        return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
    }
    bool isExpanded(int) const override { return false; }
    bool hasCoordinator() const override { return true; }
    std::vector<Tag> appTags() const override { return {Tag::all(), Tag::quickCollection()}; }
    MenuEntries importSourceItems() const override { return {}; }
    MenuEntries remoteItems(const Tag&) const override { return {}; }

    std::vector<std::shared_ptr<TagTree>> rows{std::make_shared<TagTree>(Tag::directory("//home/u/Fonts")),
                                               std::make_shared<TagTree>(Tag::custom("Serif"))};
};

TEST(MenuEntryRenderer, AlternatesTakeTheirPrimarysPlaceWhileTheirKeysAreHeld)
{
    MenuRows rows;
    const auto entries = *SidebarContextMenu(&rows, Preferences::shared()).menu(0, {0});
    QMenu menu;
    std::vector<std::string> performed;
    addMenuEntries(menu, entries, [&](const MenuEntry& entry) { performed.push_back(entry.action); });
    showAlternates(menu, Qt::NoModifier);
    const auto plain = visibleTitles(menu);
    EXPECT_NE(std::find(plain.begin(), plain.end(), QStringLiteral("Refresh Location")), plain.end());
    EXPECT_EQ(std::find(plain.begin(), plain.end(), QStringLiteral("Relink Location")), plain.end());

    showAlternates(menu, Qt::AltModifier);
    const auto alt = visibleTitles(menu);
    EXPECT_EQ(alt.size(), plain.size());
    EXPECT_EQ(std::find(alt.begin(), alt.end(), QStringLiteral("Refresh Location")), alt.end());
    EXPECT_NE(std::find(alt.begin(), alt.end(), QStringLiteral("Relink Location")), alt.end());
    EXPECT_NE(std::find(alt.begin(), alt.end(), QStringLiteral("Add Inverse to Filters")), alt.end());

    // Alt together with Shift answers no alternate: the primaries show.
    showAlternates(menu, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(visibleTitles(menu), plain);

    actionTitled(menu, QStringLiteral("Relink Location"))->trigger();
    EXPECT_EQ(performed, std::vector<std::string>{"onRelinkDirectory:"});
    EXPECT_EQ(menuEntryAction(actionTitled(menu, QStringLiteral("Relink Location"))), QStringLiteral("onRelinkDirectory:"));

    menu.popup(QPoint(20, 20));
    QApplication::processEvents();
    glyphora::testing::saveShot(menu, QStringLiteral("sidebar-context-menu"));
    menu.hide();
}

TEST(MenuEntryRenderer, TagMenuRowsShowStatesKeysAndSubmenus)
{
    const TagMenu tags({Tag::custom("Work")});
    auto root = std::make_shared<TagTree>(TagTree::Group{"_root", "", std::nullopt});
    auto clients = std::make_shared<TagTree>(Tag::custom("Clients"));
    clients->setChildren({std::make_shared<TagTree>(Tag::custom("Clients/Acme"))});
    root->setChildren({clients, std::make_shared<TagTree>(Tag::custom("Work"))});
    const auto names = TagMenu::commonTagNames({{"Work", "Clients/Acme"}, {"Clients/Acme"}});
    MenuEntries entries = tags.menu({"a", "b"}, names, true);
    entries.push_back(MenuEntry::separator());
    const auto tree = tags.addItems(*root, {"a", "b"}, names);
    entries.insert(entries.end(), tree.begin(), tree.end());

    QMenu menu;
    addMenuEntries(menu, entries, nullptr);
    showAlternates(menu, Qt::NoModifier);
    EXPECT_EQ(visibleTitles(menu), (std::vector<QString>{"Quick Collection", QStringLiteral("\u2013 Work"), "---",
                                                         "Clients", QStringLiteral("\u2013 Work")}));
    EXPECT_EQ(actionTitled(menu, QStringLiteral("Quick Collection"))->shortcut(), QKeySequence(Qt::Key_Return));
    QAction* parent = actionTitled(menu, QStringLiteral("Clients"));
    ASSERT_TRUE(parent->menu());
    EXPECT_FALSE(parent->icon().isNull()); // the marker of a carried sub-tag
    // The sub-tags' rows are made when the submenu shows.
    EXPECT_TRUE(parent->menu()->actions().isEmpty());
    emit parent->menu()->aboutToShow();
    EXPECT_TRUE(parent->menu()->actions().front()->isChecked());

    showAlternates(menu, Qt::ShiftModifier);
    EXPECT_EQ(visibleTitles(menu)[1], QStringLiteral("\u2013 Detach Work"));

    showAlternates(menu, Qt::NoModifier);
    menu.popup(QPoint(20, 20));
    QApplication::processEvents();
    glyphora::testing::saveShot(menu, QStringLiteral("tag-menu"));
    menu.hide();
}

// --- Naming popovers

class NamingStore final : public TagNamingDelegate, public DragRetaining {
public:
    std::optional<Tag> createTag(const std::string& name) override
    {
        created.push_back(name);
        return name.find('!') != std::string::npos ? std::nullopt : std::optional(Tag::custom(name));
    }
    bool rename(const Tag& tag, const std::string& name, std::string& refusal) override
    {
        renamed.push_back(tag.id() + ">" + name);
        if (name.find('!') == std::string::npos)
            return true;
        refusal = "no \"!\" in a name";
        return false;
    }
    void performDrop(const DroppedItems& items, const std::optional<Tag>& tag, DragOperation operation) override
    {
        drops.push_back((tag ? tag->id() : "<untagged>") + " " + std::to_string(operation) + " " +
                        std::to_string(items.fontIDs.size()) + "/" + std::to_string(items.files.size()));
    }
    void retainDrag(const DroppedItems& items) override { retained.push_back(items.sequence); }
    void relinquishDrag(std::int64_t sequence) override { relinquished.push_back(sequence); }

    std::vector<std::string> created, renamed, drops;
    std::vector<std::int64_t> retained, relinquished;
};

class NamingPopoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 400);
        button = new QPushButton(QStringLiteral("+"), &window);
        button->setGeometry(10, 360, 30, 30);
        cell = new QWidget(&window);
        cell->setGeometry(0, 40, 300, 30);
        window.show();
        QApplication::processEvents();
        popovers = std::make_unique<TagNamingPopovers>(*button);
        popovers->delegate = store;
        popovers->retainer = store;
        popovers->tagCell = [this](int row) { return row == 1 ? cell : nullptr; };
    }
    void TearDown() override
    {
        popovers.reset();
        QApplication::processEvents();
    }
    QLineEdit* field() const
    {
        auto* popover = popovers->popover();
        return popover ? popover->popover()->findChild<QLineEdit*>(QStringLiteral("nameField")) : nullptr;
    }
    void type(const QString& text)
    {
        field()->setText(text);
        QTest::keyClick(field(), Qt::Key_Return);
    }

    QWidget window;
    QPushButton* button = nullptr;
    QWidget* cell = nullptr;
    std::shared_ptr<NamingStore> store = std::make_shared<NamingStore>();
    std::unique_ptr<TagNamingPopovers> popovers;
};

TEST_F(NamingPopoverTest, ASubtagStartsWithItsParentAndTheCaretAfterIt)
{
    std::vector<std::optional<std::string>> answers;
    popovers->showTagNamePopover(Tag::custom("Clients"), [&](const std::optional<std::string>& name) {
        answers.push_back(name);
        return popovers->createTag(name);
    });
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->text(), QStringLiteral("Clients/"));
    EXPECT_EQ(field()->cursorPosition(), 8);
    EXPECT_EQ(field()->placeholderText(), QStringLiteral("new-tag"));
    glyphora::testing::saveShot(*popovers->popover()->popover(), QStringLiteral("naming-popover"));

    field()->end(false);
    QTest::keyClicks(field(), QStringLiteral("Acme"));
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(store->created, std::vector<std::string>{"Clients/Acme"});
    // Closed by program: the callback heard no dismissal.
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"Clients/Acme"}));
    EXPECT_EQ(popovers->popover(), nullptr);
}

TEST_F(NamingPopoverTest, ARefusedNameShakesThePopoverAndKeepsTheText)
{
    popovers->showTagNamePopover(std::nullopt, [&](const auto& name) { return popovers->createTag(name); });
    QFrame* frame = popovers->popover()->popover();
    type(QStringLiteral("bad!"));
    ASSERT_NE(popovers->popover(), nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(field()->text(), QStringLiteral("bad!"));
    auto* shake = frame->findChild<QPropertyAnimation*>();
    ASSERT_TRUE(shake);
    EXPECT_EQ(shake->propertyName(), QByteArray("pos"));

    // The user dismisses it: no tag.
    frame->close();
    EXPECT_EQ(store->created, std::vector<std::string>{"bad!"});
}

TEST_F(NamingPopoverTest, TheNewTagDropEndsOnceWhenThePopoverDoes)
{
    std::vector<DragOperation> ends;
    DroppedItems items{5, {"f1", "f2"}, {}};
    popovers->performDrop(items).addCallback([&](DragOperation operation) { ends.push_back(operation); });
    EXPECT_EQ(store->retained, std::vector<std::int64_t>{5});
    type(QStringLiteral("no!"));
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(store->relinquished.empty());
    type(QStringLiteral("Picked"));
    EXPECT_EQ(store->drops, std::vector<std::string>{"Picked 1 2/0"});
    EXPECT_EQ(ends, std::vector<DragOperation>{DragOperations::copy});
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(store->relinquished, std::vector<std::int64_t>{5});

    // Files with an empty name: dropped without a tag, generic.
    ends.clear();
    popovers->performDrop(DroppedItems{6, {}, {"/tmp/a.otf"}}).addCallback([&](DragOperation operation) {
        ends.push_back(operation);
    });
    type(QString());
    EXPECT_EQ(store->drops.back(), "<untagged> 1 0/1");
    EXPECT_EQ(ends, std::vector<DragOperation>{DragOperations::generic});

    // A drop whose popover is replaced by another one ends as dismissed.
    ends.clear();
    popovers->performDrop(DroppedItems{7, {"f"}, {}}).addCallback([&](DragOperation operation) {
        ends.push_back(operation);
    });
    popovers->showNewPopover();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ends, std::vector<DragOperation>{DragOperations::generic});
    EXPECT_EQ(store->relinquished, (std::vector<std::int64_t>{5, 6, 7}));
}

TEST_F(NamingPopoverTest, RenameOnlyUserTagsInLoadedCells)
{
    glyphora::testing::LogCapture log;
    popovers->beginRename(Tag::all(), 1);
    popovers->beginRename(Tag::custom("Serif"), 4);
    EXPECT_EQ(popovers->popover(), nullptr);
    EXPECT_EQ(log.linesStartingWith("Cannot rename missing/system tags").size(), 2u);

    popovers->beginRename(Tag::custom("Serif"), 1);
    ASSERT_TRUE(field());
    EXPECT_EQ(field()->text(), QStringLiteral("Serif"));
    type(QStringLiteral("Serif!"));
    EXPECT_NE(popovers->popover(), nullptr);
    type(QStringLiteral("Serifs"));
    EXPECT_EQ(store->renamed, (std::vector<std::string>{"Serif>Serif!", "Serif>Serifs"}));
    EXPECT_EQ(popovers->popover(), nullptr);
    EXPECT_EQ(log.linesStartingWith("Renamed").size(), 1u);
}

TEST_F(NamingPopoverTest, TheNewButtonsPopoverOffersImportAndNewTag)
{
    int imports = 0;
    popovers->onImportDirectory = [&] { ++imports; };
    popovers->showNewPopover();
    QApplication::processEvents();
    auto buttons = popovers->popover()->popover()->findChildren<QAbstractButton*>();
    ASSERT_EQ(buttons.size(), 2);
    QAbstractButton* newTag = nullptr;
    for (auto* candidate : buttons)
        if (candidate->text() == QStringLiteral("New Tag"))
            newTag = candidate;
    ASSERT_TRUE(newTag);
    newTag->click();
    ASSERT_TRUE(field());
    type(QStringLiteral("Fresh"));
    EXPECT_EQ(store->created, std::vector<std::string>{"Fresh"});
    EXPECT_EQ(imports, 0);
}

// --- Drop targets

std::unique_ptr<QMimeData> fontItems(std::vector<std::string> ids)
{
    auto data = std::make_unique<QMimeData>();
    FontItemDescriptor item;
    item.fontIDs = std::move(ids);
    item.primaryID = item.fontIDs.front();
    setFontItems(*data, {item});
    return data;
}

class SinkOwner final : public TagDropSinkDelegate {
public:
    std::vector<std::shared_ptr<TagTree>> userTagNodes() override { return {}; }
    void attach(const Tag& tag, const std::vector<std::string>& ids) override
    {
        calls.push_back("attach " + tag.id() + " " + std::to_string(ids.size()));
    }
    bool showTagAttach(const std::vector<std::string>&, std::function<void(const std::set<Tag>&)>) override { return false; }
    bool removeTag(const Tag& tag, const std::vector<std::string>& ids) override
    {
        calls.push_back("remove " + tag.id() + " " + std::to_string(ids.size()));
        return true;
    }
    std::vector<std::string> calls;
};

class TagDragSinkViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(40, 28);
        view.dragSourceOf = [this](const QDropEvent&) -> QObject* { return &dragOwner; }; // a drag of this process
        view.sink().delegate = owner;
        view.show();
        QApplication::processEvents();
    }
    void TearDown() override { Preferences::shared().set(std::nullopt, Preferences::dragSinkTargetTag()); }
    void drop(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        auto data = fontItems({"f1", "f2"});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(&view, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, modifiers);
        QApplication::sendEvent(&view, &event);
    }

    QObject dragOwner;
    TagDragSinkView view{Preferences::shared()};
    std::shared_ptr<SinkOwner> owner = std::make_shared<SinkOwner>();
};

TEST_F(TagDragSinkViewTest, DropsAttachOrRemoveTheTarget)
{
    Preferences::shared().set(std::optional<std::string>("#Work"), Preferences::dragSinkTargetTag());
    drop();
    drop(Qt::AltModifier);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"attach Work 2", "remove Work 2"}));
    EXPECT_FALSE(view.isDropping());
}

TEST_F(TagDragSinkViewTest, TheRemovalIsConfirmedAfterTheDropReturns)
{
    Preferences::shared().set(std::optional<std::string>("#Work"), Preferences::dragSinkTargetTag());
    view.sink().isDragging = TagDropSink::DraggingAction::collected;
    std::vector<QString> asked;
    view.runMenu = [&](QMenu& menu, const QPoint&) -> QAction* {
        asked.push_back(menu.actions().front()->text());
        return menu.actions().front();
    };
    auto data = fontItems({"f1"});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_EQ(view.offeredOperation(), DragOperations::deleteOperation);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
    EXPECT_TRUE(asked.empty());
    QApplication::processEvents();
    EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("Remove from Work")});
    EXPECT_EQ(owner->calls, std::vector<std::string>{"remove Work 1"});
}

TEST_F(TagDragSinkViewTest, TheTargetMenuStoresTheChoice)
{
    auto menu = view.makeMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    QMenu* targets = menu->actions().front()->menu();
    ASSERT_TRUE(targets);
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Drop Target"));
    EXPECT_TRUE(actionTitled(*targets, QStringLiteral("Attach"))->isChecked());
    actionTitled(*targets, QStringLiteral("Quick Collection"))->trigger();
    EXPECT_EQ(Preferences::shared().optionalString(Preferences::dragSinkTargetTag()), "#quick-collection");
    EXPECT_EQ(view.sink().targetTag(), Tag::quickCollection());
}

TEST(DragSinkView, OnlyFontDragsLightItUp)
{
    DragSinkView view;
    view.resize(40, 28);
    QObject dragOwner;
    view.dragSourceOf = [&dragOwner](const QDropEvent&) -> QObject* { return &dragOwner; };
    int entered = 0, exited = 0;
    view.onDragEnter = [&] { ++entered; };
    view.onDragExit = [&] { ++exited; };
    QMimeData text;
    text.setText(QStringLiteral("not fonts"));
    QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &other);
    EXPECT_FALSE(other.isAccepted());
    EXPECT_EQ(entered, 0);
    EXPECT_FALSE(view.isDropping());

    auto data = fontItems({"f1"});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(view.isDropping());
    EXPECT_EQ(view.color(), view.highlightColor);
    QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(&view, &move);
    EXPECT_EQ(view.offeredOperation(), DragOperations::deleteOperation);
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.isDropping());
    EXPECT_FALSE(view.color());
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
}

TEST(NewTagDropContainer, HighlightsWhileADropIsPossibleAndReadsLocalFiles)
{
    NewTagDropContainer strip;
    strip.resize(200, 40);
    strip.show();
    auto* button = new ColorButton;
    strip.setButton(button);
    EXPECT_EQ(button->parentWidget(), &strip);
    EXPECT_EQ(button->geometry().top(), 5);
    std::vector<DroppedItems> drops;
    strip.performDrop = [&](DroppedItems items) {
        drops.push_back(items);
        return DropResultPromise();
    };

    auto data = fontItems({"f1"});
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.otf")), QUrl(QStringLiteral("https://example.com/b.otf"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&strip, &enter);
    EXPECT_TRUE(strip.isDropping());
    EXPECT_EQ(strip.color(), toQColor(Theme::current().PopoverBase));
    EXPECT_TRUE(button->isDown());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&strip, &leave);
    EXPECT_FALSE(strip.isDropping());
    EXPECT_FALSE(strip.color());
    EXPECT_FALSE(button->isDown());

    QApplication::sendEvent(&strip, &enter);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&strip, &event);
    EXPECT_FALSE(strip.isDropping());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].fontIDs, std::vector<std::string>{"f1"});
    EXPECT_EQ(drops[0].files, std::vector<std::filesystem::path>{"/tmp/a.otf"});

    // Replacing the button takes the old one out.
    auto* other = new ColorButton;
    QPointer<ColorButton> old(button);
    strip.setButton(other);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
}

} // namespace
