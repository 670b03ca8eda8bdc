// Another program on the tests' X server: a Qt text edit that takes drops
// as any Qt program does and notes what reached it. Its text is kept
// selected, so that a font switch typed into it has something to change.
//
// Usage: x11_qt_drop_receiver REPORT X Y WIDTH HEIGHT
//
// Every line of REPORT is one JSON object, written as it happens:
//   {"ready": XID}                                  the window is shown
//   {"drop": TEXT, "bytes": N}                      a drop delivered these bytes of "text/uri-list"
//   {"key": NAME, "control": BOOL}                  a key reached the window
//   {"text": PLAIN, "families": [NAME...]}          the text changed; the font families of its runs

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

class Receiver final : public QTextEdit {
public:
    explicit Receiver(const QString& reportPath) : report_(reportPath)
    {
        report_.open(QIODevice::Append | QIODevice::WriteOnly);
        setAcceptDrops(true);
        setHtml(QStringLiteral("<p><span style=\"font-family:'DejaVu Sans'; font-size:14pt\">Some words</span></p>"));
        selectAll();
        // A paste replaces the selection in steps: the text is noted once
        // it has settled, and selected again.
        connect(this, &QTextEdit::textChanged, this, [this] {
            if (!textNoted_)
                return;
            textNoted_ = false;
            QTimer::singleShot(0, this, [this] {
                textNoted_ = true;
                noteText();
                selectAll();
            });
        });
    }

    void note(const QJsonObject& entry)
    {
        report_.write(QJsonDocument(entry).toJson(QJsonDocument::Compact) + "\n");
        report_.flush();
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QByteArray list = event->mimeData()->data(QStringLiteral("text/uri-list"));
        note({{"drop", QString::fromUtf8(list)}, {"bytes", list.size()}});
        event->acceptProposedAction();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        note({{"key", QKeySequence(event->key()).toString()},
              {"control", event->modifiers().testFlag(Qt::ControlModifier)}});
        QTextEdit::keyPressEvent(event);
    }

private:
    void noteText()
    {
        QJsonArray families;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                if (fragment.fragment().text().trimmed().isEmpty())
                    continue;
                const QStringList names = fragment.fragment().charFormat().fontFamilies().toStringList();
                families.append(names.isEmpty() ? QString() : names.front());
            }
        note({{"text", toPlainText()}, {"families", families}});
    }

    QFile report_;
    bool textNoted_ = true;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s REPORT X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    QApplication application(argc, argv);
    Receiver receiver(QString::fromLocal8Bit(argv[1]));
    receiver.setWindowTitle(QStringLiteral("Qt drop receiver"));
    receiver.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    receiver.show();
    // Told once the window system has the window.
    QTimer::singleShot(0, &receiver, [&receiver] {
        receiver.note({{"ready", static_cast<qint64>(receiver.winId())}});
    });
    return application.exec();
}
