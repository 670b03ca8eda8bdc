#include "ui/base/qt/AccessibleNames.h"

#include "ui/base/qt/ScrollAreaAccessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QWidget>

namespace glyphora::accessiblenames {

namespace {

// Marks a name this naming gave, so that it follows the tool tip while a
// name set in code is left alone.
constexpr const char* derivedMark = "glyphoraDerivedAccessibleName";

QString plain(const QString& text)
{
    const QString flat = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    return flat.simplified();
}

// What the widget shows as its own name, without mnemonic marks.
QString title(const QWidget& widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    text.remove(QLatin1Char('&'));
    return plain(text);
}

// When the widget has no title: its plain tool tip, or else a field's
// placeholder; else nothing (its title names it).
QString derivedName(const QWidget& widget)
{
    if (!title(widget).isEmpty())
        return {};
    if (QString tip = plain(widget.toolTip()); !tip.isEmpty())
        return tip;
    // A field without a tool tip: the hint it shows while empty.
    if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
        return plain(line->placeholderText());
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget))
        return plain(text->placeholderText());
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&widget))
        return plain(text->placeholderText());
    return {};
}

void name(QWidget& widget)
{
    const bool ours = widget.property(derivedMark).toBool();
    if (!widget.accessibleName().isEmpty() && !ours)
        return;
    const QString name = derivedName(widget);
    if (name.isEmpty() && !ours)
        return;
    widget.setAccessibleName(name);
    widget.setProperty(derivedMark, !name.isEmpty());
}

// A caption's text as a name: no mnemonic mark, no closing colon.
QString captionName(const QString& caption)
{
    QString name = plain(QString(caption).remove(QLatin1Char('&')));
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    return name.trimmed();
}

// A line drawn between groups of controls reads as a separator, not as a
// nameless frame.
QAccessibleInterface* separatorAccessibleFactory(const QString& className, QObject* object)
{
    auto* frame = className == QLatin1String("QFrame") ? qobject_cast<QFrame*>(object) : nullptr;
    if (!frame || (frame->frameShape() != QFrame::HLine && frame->frameShape() != QFrame::VLine))
        return nullptr;
    return new QAccessibleWidget(frame, QAccessible::Separator);
}

class Namer final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Polish || type == QEvent::ToolTipChange) && watched->isWidgetType())
            name(*static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void install()
{
    static QPointer<Namer> installed;
    if (installed || !qApp)
        return;
    installComboBoxAccessibility();
    installScrollAreaAccessibility();
    QAccessible::installFactory(separatorAccessibleFactory);
    installed = new Namer;
    installed->setParent(qApp);
    qApp->installEventFilter(installed);
}

QString spokenName(QWidget& widget)
{
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&widget);
    return interface ? interface->text(QAccessible::Name).trimmed() : QString();
}

void label(QLabel& caption, QWidget& control)
{
    caption.setBuddy(&control);
    if (!title(control).isEmpty())
        return;
    if (!control.accessibleName().isEmpty() && !control.property(derivedMark).toBool())
        return;
    control.setAccessibleName(captionName(caption.text()));
    control.setProperty(derivedMark, false);
}

QString labelText(const QWidget& widget)
{
    const QWidget* window = widget.window();
    if (!window)
        return {};
    for (const QLabel* candidate : window->findChildren<QLabel*>())
        if (candidate->buddy() == &widget)
            return captionName(candidate->text());
    return {};
}

} // namespace glyphora::accessiblenames
