#include "AtspiReader.h"

#include "AppQtTestSupport.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

namespace glyphora::x11test {

namespace {

AccessibleNode nodeFrom(const QJsonObject& json)
{
    AccessibleNode node;
    node.role = json.value("role").toString();
    node.name = json.value("name").toString();
    node.description = json.value("description").toString();
    node.text = json.value("text").toString();
    for (const QJsonValue state : json.value("states").toArray())
        node.states << state.toString();
    for (const QJsonValue index : json.value("path").toArray())
        node.path.push_back(index.toInt());
    node.childCount = json.value("childCount").toInt();
    for (const QJsonValue child : json.value("children").toArray())
        node.children.push_back(nodeFrom(child.toObject()));
    if (json.contains("table")) {
        const QJsonObject table = json.value("table").toObject();
        node.rows = table.value("rows").toInt();
        node.columns = table.value("columns").toInt();
        for (const QJsonValue row : table.value("selectedRows").toArray())
            node.selectedRows.push_back(row.toInt());
    }
    if (json.contains("selected")) {
        node.selected.emplace();
        for (const QJsonValue index : json.value("selected").toArray())
            node.selected->push_back(index.toInt());
    }
    return node;
}

AccessibleEvent eventFrom(const QJsonObject& json)
{
    AccessibleEvent event;
    event.type = json.value("type").toString();
    event.detail1 = json.value("detail1").toInt();
    event.role = json.value("role").toString();
    event.name = json.value("name").toString();
    event.parentRole = json.value("parentRole").toString();
    event.parentName = json.value("parentName").toString();
    event.index = json.value("index").toInt(-1);
    return event;
}

QJsonArray pathArray(const std::vector<int>& path)
{
    QJsonArray array;
    for (int index : path)
        array.append(index);
    return array;
}

} // namespace

std::vector<const AccessibleNode*> AccessibleNode::findAll(const std::function<bool(const AccessibleNode&)>& test) const
{
    std::vector<const AccessibleNode*> found;
    if (test(*this))
        found.push_back(this);
    for (const AccessibleNode& child : children) {
        const auto below = child.findAll(test);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

const AccessibleNode* AccessibleNode::find(const std::function<bool(const AccessibleNode&)>& test) const
{
    if (test(*this))
        return this;
    for (const AccessibleNode& child : children)
        if (const AccessibleNode* found = child.find(test))
            return found;
    return nullptr;
}

const AccessibleNode* AccessibleNode::find(const QString& role, const QString& name) const
{
    return find([&](const AccessibleNode& node) { return node.role == role && node.name == name; });
}

QString AccessibleNode::outline(int indent) const
{
    QString text = QString(indent * 2, QLatin1Char(' ')) + QStringLiteral("[%1] \"%2\"").arg(role, name);
    if (!description.isEmpty())
        text += QStringLiteral(" - %1").arg(description);
    if (!states.isEmpty())
        text += QStringLiteral(" (%1)").arg(states.join(QLatin1Char(',')));
    if (childCount > static_cast<int>(children.size()))
        text += QStringLiteral(" +%1 unread").arg(childCount - static_cast<int>(children.size()));
    text += QLatin1Char('\n');
    for (const AccessibleNode& child : children)
        text += child.outline(indent + 1);
    return text;
}

AtspiReader::AtspiReader() = default;

AtspiReader::~AtspiReader()
{
    if (process_) {
        process_->closeWriteChannel();
        if (!process_->waitForFinished(5000))
            process_->kill();
        process_->waitForFinished(5000);
    }
}

bool AtspiReader::start()
{
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString script = QString::fromStdString((testing::sourceDir() / "tests/x11/atspi/atspi_reader.py").string());
    // The system's python: pyatspi is a package of the distribution's own.
    process_->start(QStringLiteral("/usr/bin/python3"),
                    {script, QString::number(QCoreApplication::applicationPid())});
    if (!process_->waitForStarted(30000)) {
        failure_ = QStringLiteral("the reader did not start: ") + process_->errorString();
        return false;
    }
    const std::optional<QJsonObject> ready = readAnswer(120000);
    if (!ready || !ready->value("ready").toBool()) {
        if (ready)
            failure_ = ready->value("error").toString();
        return false;
    }
    return true;
}

std::optional<QJsonObject> AtspiReader::readAnswer(int limitMs)
{
    // The reader's calls reach this process's accessibility bridge through
    // its event loop: it runs while the answer is awaited, woken by each
    // call as it comes (a read of a window makes thousands of them), and the
    // main queue's pump drains in it as in the program.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(process_.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    limit.start(limitMs * testing::waitScale());
    while (!process_->canReadLine() && process_->state() != QProcess::NotRunning && limit.isActive())
        loop.exec();
    if (!process_->canReadLine()) {
        failure_ = limit.isActive() ? QStringLiteral("the reader ended") : QStringLiteral("the reader did not answer in time");
        return std::nullopt;
    }
    const QByteArray line = process_->readLine();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (!document.isObject()) {
        failure_ = QStringLiteral("the reader wrote no answer: ") + QString::fromUtf8(line);
        return std::nullopt;
    }
    return document.object();
}

std::optional<QJsonObject> AtspiReader::ask(const QJsonObject& request, int limitMs)
{
    if (!process_ || process_->state() != QProcess::Running) {
        failure_ = QStringLiteral("the reader is not running");
        return std::nullopt;
    }
    process_->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    std::optional<QJsonObject> answer = readAnswer(limitMs);
    if (answer && !answer->value("ok").toBool())
        failure_ = answer->value("error").toString();
    return answer;
}

std::optional<AccessibleNode> AtspiReader::tree(const std::vector<int>& path, int depth, int maxChildren)
{
    const auto answer = ask({{"op", "tree"},
                             {"path", pathArray(path)},
                             {"depth", depth},
                             {"maxChildren", maxChildren},
                             {"skipRoles", QJsonArray{"menu bar"}}});
    if (!answer || !answer->value("ok").toBool())
        return std::nullopt;
    return nodeFrom(answer->value("tree").toObject());
}

std::vector<AccessibleNode> AtspiReader::windows()
{
    const std::optional<AccessibleNode> application = tree({}, 1);
    return application ? application->children : std::vector<AccessibleNode>();
}

std::optional<AccessibleNode> AtspiReader::window(const QString& role, const QString& name, int maxChildren)
{
    const std::optional<AccessibleNode> application = tree({}, 1);
    if (!application)
        return std::nullopt;
    for (const AccessibleNode& window : application->children)
        if (window.role == role && window.name.contains(name))
            return tree(window.path, 1000, maxChildren);
    failure_ = QStringLiteral("no window [%1] \"%2\" in\n%3").arg(role, name, application->outline());
    return std::nullopt;
}

bool AtspiReader::listen(const QStringList& types)
{
    const auto answer = ask({{"op", "listen"}, {"events", QJsonArray::fromStringList(types)}});
    clearEvents();
    return answer && answer->value("ok").toBool();
}

void AtspiReader::clearEvents() { ask({{"op", "clear"}}); }

std::vector<AccessibleEvent> AtspiReader::events()
{
    std::vector<AccessibleEvent> events;
    if (const auto answer = ask({{"op", "events"}}))
        for (const QJsonValue event : answer->value("events").toArray())
            events.push_back(eventFrom(event.toObject()));
    return events;
}

std::optional<AccessibleEvent> AtspiReader::waitForEvent(const QString& type, const QJsonObject& match, int limitMs)
{
    QJsonObject request = match;
    request.insert("op", "waitEvent");
    request.insert("type", type);
    request.insert("timeoutMs", limitMs * testing::waitScale());
    const auto answer = ask(request, limitMs * testing::waitScale() + 60000);
    if (!answer)
        return std::nullopt;
    if (!answer->value("ok").toBool()) {
        QString seen;
        for (const QJsonValue event : answer->value("seen").toArray()) {
            const AccessibleEvent got = eventFrom(event.toObject());
            seen += QStringLiteral("  %1 (%2) on [%3] \"%4\" in [%5] \"%6\"\n")
                        .arg(got.type)
                        .arg(got.detail1)
                        .arg(got.role, got.name, got.parentRole, got.parentName);
        }
        failure_ = QStringLiteral("no %1 came; the events were:\n%2").arg(type, seen);
        return std::nullopt;
    }
    return eventFrom(answer->value("event").toObject());
}

bool AtspiReader::doAction(const std::vector<int>& path, const QString& action)
{
    const auto answer = ask({{"op", "action"}, {"path", pathArray(path)}, {"name", action}});
    if (answer && !answer->value("ok").toBool())
        failure_ = answer->value("error").toString();
    return answer && answer->value("ok").toBool();
}

bool AtspiReader::selectChild(const std::vector<int>& path, int index)
{
    const auto answer = ask({{"op", "select"}, {"path", pathArray(path)}, {"index", index}});
    return answer && answer->value("ok").toBool();
}

} // namespace glyphora::x11test
