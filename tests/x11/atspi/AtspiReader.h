#pragma once
// This test process read through the accessibility bus as a screen reader
// reads it: a python client of at-spi2 (atspi_reader.py, on pyatspi) asked
// over a pipe, while this process's event loop runs and so answers it. The
// trees it reads are what a screen reader finds: roles and states by their
// AT-SPI names ("page tab", "table cell", "focused"), names as spoken.
// Main thread.

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora::x11test {

// One accessible object as the reader found it, with the children it read.
struct AccessibleNode {
    QString role;
    QString name;
    QString description;
    // What a drop-down or a field shows, read through its text.
    QString text;
    QStringList states;
    // The child indices from the application down to it.
    std::vector<int> path;
    int childCount = 0;
    std::vector<AccessibleNode> children;
    // On a table: its rows, its columns and its selected rows.
    std::optional<int> rows, columns;
    std::vector<int> selectedRows;
    // On an object that offers a selection: its selected children's indices.
    std::optional<std::vector<int>> selected;

    bool has(const QString& state) const { return states.contains(state); }
    // This node and those below it, depth first, that meet the test.
    std::vector<const AccessibleNode*> findAll(const std::function<bool(const AccessibleNode&)>& test) const;
    const AccessibleNode* find(const std::function<bool(const AccessibleNode&)>& test) const;
    const AccessibleNode* find(const QString& role, const QString& name) const;
    // An outline for failure messages: one line per node, indented.
    QString outline(int indent = 0) const;
};

// An event as the reader received it, with what its source said then.
struct AccessibleEvent {
    QString type;
    int detail1 = 0;
    QString role, name, parentRole, parentName;
    int index = -1;
};

class AtspiReader {
public:
    AtspiReader();
    ~AtspiReader();

    // Starts the reader and waits until it finds this process on the bus.
    bool start();
    // Why start() or the last request failed.
    const QString& failure() const { return failure_; }

    // The application's tree from the node at `path` down `depth` levels,
    // reading at most `maxChildren` children of each node and none of a menu
    // bar's (every menu of the program; read them with a path below it);
    // none on failure.
    std::optional<AccessibleNode> tree(const std::vector<int>& path = {}, int depth = 1000, int maxChildren = 400);
    // The top-level windows of the application, without their children.
    std::vector<AccessibleNode> windows();
    // The top-level window with that role whose name contains `name`, read
    // as tree() reads; none when the application shows no such window.
    std::optional<AccessibleNode> window(const QString& role, const QString& name, int maxChildren = 400);

    // Collects these events (AT-SPI types, "object:state-changed:focused")
    // from now on; forgets what was collected.
    bool listen(const QStringList& types);
    void clearEvents();
    std::vector<AccessibleEvent> events();
    // The first collected event of the type (a prefix) whose fields meet
    // `match` ({"role": ..., "name": ..., "detail1": ...}); none when none
    // came in time, with those that came in failure().
    std::optional<AccessibleEvent> waitForEvent(const QString& type, const QJsonObject& match = {},
                                                int limitMs = 20000);

    // Performs the node's action (as a screen reader's "click").
    bool doAction(const std::vector<int>& path, const QString& action);
    // Selects the node's child through its selection interface.
    bool selectChild(const std::vector<int>& path, int index);

    // Sends the request and runs this process's events until the answer.
    std::optional<QJsonObject> ask(const QJsonObject& request, int limitMs = 120000);

private:
    std::optional<QJsonObject> readAnswer(int limitMs);

    std::unique_ptr<QProcess> process_;
    QString failure_;
};

} // namespace glyphora::x11test
