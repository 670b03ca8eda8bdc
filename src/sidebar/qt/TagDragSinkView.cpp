#include "sidebar/qt/TagDragSinkView.h"

#include "ui/menus/qt/MenuEntryRenderer.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "ui/base/qt/QtConversions.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

#include <utility>

namespace glyphora {

TagDragSinkView::TagDragSinkView(Preferences& prefs, QWidget* parent) : DragSinkView(parent), sink_(prefs)
{
    setObjectName(QStringLiteral("tagDragSink"));
    runMenu = [this](QMenu& menu, const QPoint& at) { return menus::popUp(menu, nullptr, at, this); };
    QPointer<TagDragSinkView> self(this);
    onDrop = [self](const std::vector<std::string>& fontIDs, bool altHeld,
                    const QPoint& inWindow) -> std::optional<DropResultPromise> {
        if (!self)
            return std::nullopt;
        DropResultPromise promise;
        const QPoint at = self->mapFrom(self->window(), inWindow);
        self->sink_.handleDrop(fontIDs, altHeld, promise,
                               [self, at](const std::string& title, std::function<void(bool)> answer) {
                                   if (self)
                                       self->confirmRemoval(title, at, std::move(answer));
                                   else
                                       answer(false);
                               });
        return promise;
    };
}

namespace {

// Answers once; an answer never given (the queued menu dropped with the
// view) counts as declined, so the drop still reports its operation.
class AnswerOnce {
public:
    explicit AnswerOnce(std::function<void(bool)> answer) : answer_(std::move(answer)) {}
    AnswerOnce(const AnswerOnce&) = delete;
    AnswerOnce& operator=(const AnswerOnce&) = delete;
    ~AnswerOnce() { (*this)(false); }
    void operator()(bool chosen)
    {
        if (auto answer = std::exchange(answer_, nullptr))
            answer(chosen);
    }

private:
    std::function<void(bool)> answer_;
};

} // namespace

void TagDragSinkView::confirmRemoval(const std::string& title, const QPoint& at, std::function<void(bool)> answer)
{
    QPointer<TagDragSinkView> self(this);
    auto once = std::make_shared<AnswerOnce>(std::move(answer));
    QMetaObject::invokeMethod(
        this,
        [self, title, at, once] {
            if (!self)
                return;
            QMenu menu(self);
            QAction* remove = menu.addAction(toMenuText(title));
            remove->setObjectName(QStringLiteral("confirmRemoval"));
            QAction* chosen = self->runMenu ? self->runMenu(menu, at) : nullptr;
            (*once)(chosen == remove);
        },
        Qt::QueuedConnection);
}

std::unique_ptr<QMenu> TagDragSinkView::makeMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    QPointer<TagDragSinkView> self(this);
    addMenuEntries(*menu, sink_.targetMenu(), [self](const MenuEntry& entry) {
        if (self && entry.action == "onSelectTag:")
            self->sink_.selectTag(entry.payload);
    });
    return menu;
}

void TagDragSinkView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::MetaModifier)) {
        auto menu = makeMenu();
        if (runMenu)
            runMenu(*menu, event->position().toPoint());
        event->accept();
        return;
    }
    DragSinkView::mousePressEvent(event);
}

void TagDragSinkView::contextMenuEvent(QContextMenuEvent* event)
{
    auto menu = makeMenu();
    if (runMenu)
        runMenu(*menu, event->pos());
    event->accept();
}

} // namespace glyphora
