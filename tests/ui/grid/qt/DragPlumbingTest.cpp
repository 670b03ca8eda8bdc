#include "ui/drag/FontItemWriter.h"
#include "ui/theme/Theme.h"
#include "ui/grid/qt/ActionIndicator.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Divider.h"
#include "ui/drag/qt/DraggingImageFactory.h"
#include "ui/drag/qt/DragSinkView.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/drag/qt/PasteboardTypes.h"
#include "ui/base/qt/Snapshotter.h"
#include "ui/drag/qt/WrappedFilePromiseProvider.h"

#include "qt/SaveShot.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

std::unique_ptr<QMimeData> dragPlumbingFonts(std::vector<std::string> ids)
{
    auto data = std::make_unique<QMimeData>();
    setFontItems(*data, {FontItemDescriptor{std::move(ids), "f1", "All", "2", "First"}});
    return data;
}

// Runs the event loop until `done` or about a second has passed.
template <typename Predicate>
bool dragPlumbingWaitFor(Predicate done)
{
    for (int i = 0; i < 100 && !done(); ++i)
        QTest::qWait(20);
    return done();
}

} // namespace

// Pasteboard helpers

TEST(PasteboardTest, FormatNames)
{
    EXPECT_EQ(PasteboardType::fontItem(), QStringLiteral("com.tallowmere.glyphora.FontItem"));
    EXPECT_EQ(PasteboardType::fontItem(), fontItemMimeType());
    EXPECT_EQ(PasteboardType::tag(), QStringLiteral("com.tallowmere.glyphora.Tag"));
    EXPECT_EQ(PasteboardType::exportMarker(), QStringLiteral("com.tallowmere.glyphora.export"));
    EXPECT_EQ(PasteboardType::uriList(), QStringLiteral("text/uri-list"));
}

TEST(PasteboardTest, FileURLsKeepOnlyLocalFiles)
{
    QMimeData text;
    text.setText(QStringLiteral("/tmp/a.otf"));
    EXPECT_TRUE(fileURLs(&text).empty());
    EXPECT_TRUE(fileURLs(nullptr).empty());

    QMimeData mixed;
    mixed.setUrls({QUrl(QStringLiteral("https://example.com/a.otf")), QUrl::fromLocalFile(QStringLiteral("/tmp/b c.otf")),
                   QUrl(QStringLiteral("file://otherhost/tmp/d.otf")), QUrl(QStringLiteral("smb://host/e.otf")),
                   QUrl(QStringLiteral("file://localhost/tmp/f.otf"))});
    EXPECT_EQ(fileURLs(&mixed), (std::vector<std::filesystem::path>{"/tmp/b c.otf", "/tmp/f.otf"}));

    QMimeData malformed;
    malformed.setData(PasteboardType::uriList(), QByteArray("\x01\xff not a uri\r\n::::\r\n", 20));
    EXPECT_TRUE(fileURLs(&malformed).empty());

    // "%00" would end the path early for the system (another file than the
    // one named); the socket reader refuses such paths, and so do drops.
    QMimeData nul;
    nul.setData(PasteboardType::uriList(),
                QByteArray("file:///tmp/a.otf%00.txt\r\nfile://localhost/tmp/b%00\r\nfile:///tmp/c.otf\r\n"));
    EXPECT_EQ(fileURLs(&nul), (std::vector<std::filesystem::path>{"/tmp/c.otf"}));
}

TEST(PasteboardTest, CopiedItemsSnapshotTheReadableFormats)
{
    EXPECT_TRUE(copiedItems(nullptr).empty());
    QMimeData empty;
    EXPECT_TRUE(copiedItems(&empty).empty());

    QMimeData data;
    data.setData(QStringLiteral("text/plain"), "hello");
    data.setData(QStringLiteral("application/x-empty"), QByteArray());
    data.setData(PasteboardType::fontItem(), "payload");
    const std::vector<PasteboardItem> items = copiedItems(&data);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].entries, (std::vector<std::pair<QString, QByteArray>>{
                                    {QStringLiteral("text/plain"), "hello"}, {PasteboardType::fontItem(), "payload"}}));
    // Writing the snapshot back restores what was there.
    data.clear();
    const auto restored = items[0].toMimeData();
    EXPECT_EQ(restored->text(), QStringLiteral("hello"));
    EXPECT_EQ(restored->data(PasteboardType::fontItem()), QByteArray("payload"));
}

TEST(PasteboardTest, WaitForChangeSeesAChangeAtTheNextTickAndTimesOut)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    std::vector<std::optional<TimerError>> outcomes;
    QElapsedTimer clock;
    clock.start();
    waitForChange(clipboard, 0, [&](std::optional<TimerError> e) { outcomes.push_back(e); });
    ASSERT_TRUE(dragPlumbingWaitFor([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (std::vector<std::optional<TimerError>>{TimerError::timeout}));
    QTest::qWait(250); // no second call
    EXPECT_EQ(outcomes.size(), 1u);

    outcomes.clear();
    int ticksUntilAnswer = 0;
    waitForChange(clipboard, 10, [&](std::optional<TimerError> e) { outcomes.push_back(e); });
    clipboard->setText(QStringLiteral("copied elsewhere"));
    clock.restart();
    ASSERT_TRUE(dragPlumbingWaitFor([&] { return !outcomes.empty(); }));
    ticksUntilAnswer = static_cast<int>(clock.elapsed() / timerTickMilliseconds);
    EXPECT_EQ(outcomes, (std::vector<std::optional<TimerError>>{std::nullopt}));
    EXPECT_LE(ticksUntilAnswer, 2); // the first tick after the change

    // A destroyed context stops the wait without an answer.
    outcomes.clear();
    auto context = std::make_unique<QObject>();
    waitForChange(clipboard, 0, [&](std::optional<TimerError> e) { outcomes.push_back(e); }, context.get());
    context.reset();
    QTest::qWait(250);
    EXPECT_TRUE(outcomes.empty());
}

// Divider

namespace {

class DividerRecorder final : public DividerDelegate {
public:
    bool dividerMouseDown(const QMouseEvent&) override { return note("down"); }
    bool dividerMouseDragged(const QMouseEvent&) override { return note("dragged"); }
    bool dividerMouseUp() override { return note("up"); }

    bool note(const char* what)
    {
        calls.emplace_back(what);
        return answer;
    }
    std::vector<std::string> calls;
    bool answer = false;
};

// A window with a divider at x 100..108 and a plain widget that counts the
// presses and releases that reach it.
class DividerWindow : public QWidget {
public:
    class Target : public QWidget {
    public:
        using QWidget::QWidget;
        int presses = 0, releases = 0;

    protected:
        void mousePressEvent(QMouseEvent*) override { ++presses; }
        void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
    };

    DividerWindow()
    {
        resize(300, 200);
        target = new Target(this);
        target->setGeometry(0, 0, 300, 200);
        divider = new Divider(this);
        divider->setGeometry(100, 0, 8, 200);
        divider->setDelegate(&recorder);
    }
    Target* target;
    Divider* divider;
    DividerRecorder recorder;
};

} // namespace

TEST(DividerTest, PressesOnTheHandleStartADragThatEndsAnywhere)
{
    DividerWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow* handle = window.windowHandle();

    // A press beside the handle passes through and pushes no cursor.
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(98, 50));
    EXPECT_EQ(window.target->presses, 1);
    EXPECT_FALSE(window.divider->isCursorPushed());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.recorder.calls.empty(), true);
    // Its release still reaches the delegate, unswallowed as it answers false.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(98, 50));
    EXPECT_EQ(window.recorder.calls, std::vector<std::string>{"up"});
    EXPECT_EQ(window.target->releases, 1);

    // On the handle: the cursor is pushed for the drag; a release far away
    // pops it. The delegate takes every event, so none reaches the target.
    window.recorder.calls.clear();
    window.recorder.answer = true;
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(104, 50));
    EXPECT_TRUE(window.divider->isCursorPushed());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SplitHCursor);
    QTest::mouseMove(handle, QPoint(200, 60));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(200, 60));
    EXPECT_EQ(window.recorder.calls, (std::vector<std::string>{"down", "dragged", "up"}));
    EXPECT_FALSE(window.divider->isCursorPushed());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(window.target->presses, 1);
    EXPECT_EQ(window.target->releases, 1);
}

TEST(DividerTest, PressesInAnotherWindowPassThrough)
{
    DividerWindow window;
    DividerWindow::Target other;
    other.resize(300, 200);
    window.show();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    window.recorder.answer = true;
    // Same coordinates as the handle, but in another window.
    QTest::mousePress(other.windowHandle(), Qt::LeftButton, {}, QPoint(104, 50));
    EXPECT_EQ(other.presses, 1);
    EXPECT_TRUE(window.recorder.calls.empty());
    EXPECT_FALSE(window.divider->isCursorPushed());
    QTest::mouseRelease(other.windowHandle(), Qt::LeftButton, {}, QPoint(104, 50));
}

TEST(DividerTest, OthersCursorsSurviveAReleaseAndTheDividersGoesWithIt)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        DividerWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Destroyed mid-drag: its cursor goes with it.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(104, 50));
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SplitHCursor);
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
}

// Drop sink

namespace {

// A drag source of the program that refuses internal drops, as the
// character panel's drags do.
class DragPlumbingRefusingSource : public QObject, public InternalDragSource {
public:
    bool allowsInternalDrop() const override { return false; }
};

struct DropCall {
    std::vector<std::string> ids;
    bool alt;
    QPoint inWindow;
};

class DragSinkViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        sink = new DragSinkView(&window);
        sink->setGeometry(50, 20, 80, 40);
        sink->dragSourceOf = [this](const QDropEvent&) { return source; };
        sink->onDragEnter = [this] { calls.emplace_back("enter"); };
        sink->onDragExit = [this] { calls.emplace_back("exit"); };
        sink->onDrop = [this](const std::vector<std::string>& ids, bool alt, const QPoint& at) {
            drops.push_back({ids, alt, at});
            return std::optional<DropResultPromise>();
        };
        window.show();
    }

    Qt::DropAction enter(const QMimeData& data, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(sink, &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    Qt::DropAction move(const QMimeData& data, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDragMoveEvent event(QPoint(12, 12), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(sink, &event);
        return event.isAccepted() ? event.dropAction() : Qt::IgnoreAction;
    }
    void leave()
    {
        QDragLeaveEvent event;
        QApplication::sendEvent(sink, &event);
    }
    bool drop(const QMimeData& data, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QDropEvent event(QPointF(5, 6), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, mods);
        QApplication::sendEvent(sink, &event);
        return event.isAccepted();
    }

    QWidget window;
    DragSinkView* sink = nullptr;
    QObject plainSource;
    QObject* source = &plainSource;
    std::vector<std::string> calls;
    std::vector<DropCall> drops;
};

} // namespace

TEST_F(DragSinkViewTest, OffersCopyOrWithAltDeleteAndHandsOverTheDrop)
{
    const auto fonts = dragPlumbingFonts({"a", "b"});
    EXPECT_EQ(enter(*fonts), Qt::CopyAction);
    EXPECT_TRUE(sink->isDropping());
    EXPECT_EQ(sink->color(), sink->highlightColor);
    EXPECT_EQ(sink->highlightColor, toQColor(Theme::current().SinkHighlight));
    glyphora::testing::saveShot(window, QStringLiteral("drop-sink-highlighted"));

    // Alt switches the offer without calling anyone.
    EXPECT_EQ(move(*fonts, Qt::AltModifier), Qt::MoveAction);
    EXPECT_EQ(sink->offeredOperation(), DragOperations::deleteOperation);
    EXPECT_EQ(move(*fonts), Qt::CopyAction);
    EXPECT_EQ(sink->offeredOperation(), DragOperations::copy);
    EXPECT_EQ(calls, std::vector<std::string>{"enter"});
    leave();
    EXPECT_EQ(calls, (std::vector<std::string>{"enter", "exit"}));
    EXPECT_FALSE(sink->isDropping());
    EXPECT_FALSE(sink->color());

    EXPECT_EQ(enter(*fonts), Qt::CopyAction);
    EXPECT_TRUE(drop(*fonts, Qt::AltModifier));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].ids, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(drops[0].alt);
    EXPECT_EQ(drops[0].inWindow, QPoint(55, 26)); // in window coordinates
    EXPECT_FALSE(sink->isDropping());
}

TEST_F(DragSinkViewTest, RefusedDragsNeitherLightUpNorCallEnter)
{
    const auto fonts = dragPlumbingFonts({"a"});
    DragPlumbingRefusingSource characters;
    FontDragSource fontDragger;
    Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::AltModifier;
    fontDragger.setModifierReader([&held] { return held; });
    QMimeData text;
    text.setText(QStringLiteral("a"));

    struct Case {
        const char* name;
        QObject* source;
        const QMimeData* data;
    };
    const Case cases[] = {
        {"another program's drag", nullptr, fonts.get()},
        {"a source that refuses internal drops", &characters, fonts.get()},
        {"fonts dragged with Shift and Alt", &fontDragger, fonts.get()},
        {"no fonts", &plainSource, &text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source = c.source;
        calls.clear();
        EXPECT_EQ(enter(*c.data), Qt::IgnoreAction);
        EXPECT_EQ(move(*c.data), Qt::IgnoreAction);
        EXPECT_FALSE(sink->isDropping());
        EXPECT_FALSE(sink->color());
        EXPECT_FALSE(drop(*c.data));
        EXPECT_TRUE(drops.empty());
        EXPECT_TRUE(calls.empty());
    }

    // The font dragger without Shift+Alt is welcome again.
    source = &fontDragger;
    held = Qt::AltModifier;
    EXPECT_EQ(enter(*fonts), Qt::CopyAction);
    // Pressing Shift as well during the drag takes the highlight away.
    held = Qt::ShiftModifier | Qt::AltModifier;
    EXPECT_EQ(move(*fonts), Qt::IgnoreAction);
    EXPECT_FALSE(sink->isDropping());
}

TEST_F(DragSinkViewTest, UnreadablePayloadsDropNoIds)
{
    QMimeData broken;
    broken.setData(PasteboardType::fontItem(), QByteArray("bplist00 and nothing"));
    EXPECT_EQ(enter(broken), Qt::CopyAction);
    EXPECT_TRUE(drop(broken));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_TRUE(drops[0].ids.empty());
    EXPECT_FALSE(drops[0].alt);
}

// File promise

namespace {

class DragPlumbingPromiseWriter final : public FilePromiseProviderDelegate {
public:
    std::vector<std::filesystem::path> writePromisedFiles(const WrappedFilePromiseProvider& provider) override
    {
        ++writes;
        asked = &provider;
        return files;
    }
    std::vector<std::filesystem::path> files{"/tmp/export/A Font.otf", "/tmp/export/B.ttf"};
    int writes = 0;
    const WrappedFilePromiseProvider* asked = nullptr;
};

class DragPlumbingNoTypes final : public PasteboardWriting {
public:
    std::vector<std::string> writableTypes() const override { return {}; }
    std::optional<std::vector<std::uint8_t>> pasteboardPropertyList(const std::string&) const override
    {
        return std::nullopt;
    }
};

} // namespace

TEST(WrappedFilePromiseProviderTest, ListsPromiseThenWrappedFormatsAndWritesFilesOnRequest)
{
    const FontItemDescriptor item{{"a", "b"}, "a", "All", "2", "A"};
    auto writer = std::make_shared<DragPlumbingPromiseWriter>();
    WrappedFilePromiseProvider provider(std::make_shared<FontItemWriter>(std::vector{item}),
                                        QStringLiteral("inode/directory"), writer);
    EXPECT_TRUE(provider.wrappedTypes().isEmpty());
    EXPECT_EQ(provider.formats(), (QStringList{PasteboardType::uriList(), PasteboardType::fontItem()}));
    EXPECT_EQ(provider.wrappedTypes(), QStringList{PasteboardType::fontItem()});
    EXPECT_EQ(writer->writes, 0); // listing writes nothing

    // The program's own targets read the wrapped fonts.
    EXPECT_EQ(fontItemIDs(&provider), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(writer->writes, 0);

    // A receiver of files asks for them: the delegate is asked at every
    // request (where the drag is decides), and the text asks too.
    EXPECT_EQ(fileURLs(&provider), (std::vector<std::filesystem::path>{"/tmp/export/A Font.otf", "/tmp/export/B.ttf"}));
    EXPECT_EQ(provider.urls().size(), 2);
    EXPECT_EQ(writer->writes, 2);
    EXPECT_EQ(writer->asked, &provider);
    EXPECT_EQ(provider.data(QStringLiteral("text/plain")), provider.data(PasteboardType::uriList()));
    // A delegate that refuses this receiver gives nothing, and is asked again at the next.
    const std::vector<std::filesystem::path> files = writer->files;
    writer->files.clear();
    EXPECT_TRUE(provider.data(PasteboardType::uriList()).isEmpty());
    writer->files = files;
    EXPECT_EQ(provider.urls().size(), 2);
}

TEST(WrappedFilePromiseProviderTest, AWriterWithoutTypesOrAGoneDelegateLeavesOnlyThePromise)
{
    auto writer = std::make_shared<DragPlumbingPromiseWriter>();
    WrappedFilePromiseProvider bare(std::make_shared<DragPlumbingNoTypes>(), QStringLiteral("inode/directory"), writer);
    EXPECT_EQ(bare.formats(), QStringList{PasteboardType::uriList()});
    EXPECT_FALSE(bare.hasFormat(PasteboardType::fontItem()));

    WrappedFilePromiseProvider orphan(std::make_shared<DragPlumbingNoTypes>(), QStringLiteral("inode/directory"),
                                      std::weak_ptr<FilePromiseProviderDelegate>());
    EXPECT_TRUE(fileURLs(&orphan).empty());
    ASSERT_TRUE(orphan.promisedFiles());
    EXPECT_TRUE(orphan.promisedFiles()->empty());
}

// Drag images

TEST(DraggingImageFactoryTest, ComposesOnePixmapWithTheBadgeAndIcon)
{
    DraggingImageFactory factory;
    const QImage seven = factory.badgeImage(QStringLiteral("7"), Qt::red);
    EXPECT_EQ(seven.deviceIndependentSize(), QSizeF(16, 16));
    const QImage many = factory.badgeImage(QStringLiteral("1,234"), Qt::red);
    EXPECT_GT(many.deviceIndependentSize().width(), many.deviceIndependentSize().height());

    const QString longTitle = QString(60, QLatin1Char('W')); // far wider than 180
    const auto image = DraggingImageFactory::imageComponents(std::nullopt, QStringLiteral("7"), longTitle, false, false);
    EXPECT_EQ(image.layout.titleWidth, 180);
    EXPECT_FALSE(image.pixmap.isNull());
    // The pixmap spans the label image and the badge above its top edge.
    const DraggingComponent* label = image.layout.component("label");
    const DraggingComponent* count = image.layout.component("count");
    ASSERT_TRUE(label && count);
    const double top = count->frame.origin.y + count->frame.size.height;
    EXPECT_EQ(image.pixmap.deviceIndependentSize().height(), top - label->frame.origin.y);
    EXPECT_EQ(image.origin, QPoint(static_cast<int>(-label->frame.origin.x), static_cast<int>(top)));

    // Colours: the label is filled with Base, or Secondary when highlighted.
    const QImage plain = image.pixmap.toImage();
    const QPoint labelCentre(image.origin.x() + static_cast<int>(label->frame.origin.x + 6 + 20),
                             static_cast<int>(top - (label->frame.origin.y + label->frame.size.height / 2)));
    const auto highlighted = DraggingImageFactory::imageComponents(std::nullopt, {}, QStringLiteral("x"), true, false);
    const QImage lit = highlighted.pixmap.toImage();
    const DraggingComponent* litLabel = highlighted.layout.component("label");
    const QPoint litLeft(6 + 4, static_cast<int>(litLabel->frame.size.height / 2));
    EXPECT_EQ(QColor(plain.pixelColor(labelCentre * plain.devicePixelRatio())).rgb(), toQColor(Theme::current().Base).rgb());
    EXPECT_EQ(QColor(lit.pixelColor(litLeft * lit.devicePixelRatio())).rgb(), toQColor(Theme::current().Secondary).rgb());

    QImage icon(20, 20, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::darkGreen);
    const auto withIcon = DraggingImageFactory::imageComponents(
        DraggingImageFactory::Icon{DraggingIconSpec::Kind::corner, icon, DragArrow::leading}, QStringLiteral("12"),
        QStringLiteral("Clearing Tags"), true, false);
    ASSERT_NE(withIcon.layout.component("arrow"), nullptr);

    QWidget shelf;
    auto* row = new QHBoxLayout(&shelf);
    for (const auto* shown : {&image, &highlighted, &withIcon}) {
        auto* view = new QLabel;
        view->setPixmap(shown->pixmap);
        row->addWidget(view);
    }
    shelf.setStyleSheet(QStringLiteral("background: #808080"));
    glyphora::testing::saveShot(shelf, QStringLiteral("drag-images"));
}

TEST(ActionIndicatorTest, TintsTheIconOnlyWhenItChanges)
{
    ActionIndicator indicator(ImageResource::hashtagTemplate, false);
    indicator.layoutLayers(QSizeF(150, 200));
    EXPECT_EQ(indicator.size(), 50);
    indicator.updateContents();
    indicator.updateContents();
    EXPECT_EQ(indicator.iconRenderCount(), 1);
    EXPECT_EQ(indicator.displayedIcon(), ImageResource::hashtagTemplate);
    indicator.highlightColor = Qt::blue; // the triangle's colour needs no new icon
    indicator.updateContents();
    EXPECT_EQ(indicator.iconRenderCount(), 1);
    indicator.iconColor = Qt::yellow;
    indicator.updateContents();
    EXPECT_EQ(indicator.iconRenderCount(), 2);

    QImage host(150, 200, QImage::Format_ARGB32_Premultiplied);
    host.fill(Qt::white);
    QPainter painter(&host);
    indicator.paint(painter);
    painter.end();
    // The trailing bottom corner: the top one holds the cell's buttons.
    EXPECT_EQ(host.pixelColor(148, 197), QColor(Qt::blue));  // the corner
    EXPECT_EQ(host.pixelColor(100, 155), QColor(Qt::white)); // above the diagonal
    EXPECT_EQ(host.pixelColor(148, 2), QColor(Qt::white));   // the top corner stays clear
    EXPECT_TRUE(indicator.contains(QPointF(140, 190)));
    EXPECT_FALSE(indicator.contains(QPointF(140, 10)));
    EXPECT_FALSE(indicator.contains(QPointF(10, 190)));
}

TEST(SnapshotterTest, GrowsTheVisibleRectangleByTheInset)
{
    QWidget view;
    view.resize(900, 450);
    view.setStyleSheet(QStringLiteral("background: #336699"));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto shot = Snapshotter().snapshot(view, 0.1);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->deviceIndependentSize(), QSizeF(1000, 500));
    const QImage image = shot->toImage();
    const qreal dpr = image.devicePixelRatio();
    // The visible part is centred: the margin is 50 × 25, and transparent.
    EXPECT_EQ(image.pixelColor(QPoint(500, 250) * dpr), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(image.pixelColor(QPoint(52, 27) * dpr), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(image.pixelColor(QPoint(947, 472) * dpr), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(image.pixelColor(QPoint(25, 12) * dpr).alpha(), 0);
    EXPECT_EQ(image.pixelColor(QPoint(975, 490) * dpr).alpha(), 0);
    EXPECT_FALSE(Snapshotter().snapshot(view, 1.0));
}
