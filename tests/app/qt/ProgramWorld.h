#pragma once
// The real program in a private world of its own (data, configuration,
// caches, runtime folder and home), started as a user starts it, offscreen:
// what the tests that start, hand over to and end the program itself use.

#include "AppQtTestSupport.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace glyphora::testing {

namespace fs = std::filesystem;

inline std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// A fresh home of its own: data, configuration, caches and runtime folder.
class ProgramWorld {
public:
    explicit ProgramWorld(const std::string& name) : root_(makeTempDir(name))
    {
        for (const auto& folder : {data(), config(), root_ / "cache", root_ / "home", runtime()})
            fs::create_directories(folder);
        fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(data() / "glyphora");
        // Debug mode writes each log line at once, so the test reads it while the program runs.
        writeFile(config() / "glyphora" / "preferences.json", "{\"debug\": true}");
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("HOME", QString::fromStdString((root_ / "home").string()));
        environment_.insert("XDG_DATA_HOME", QString::fromStdString(data().string()));
        environment_.insert("XDG_CONFIG_HOME", QString::fromStdString(config().string()));
        environment_.insert("XDG_CACHE_HOME", QString::fromStdString((root_ / "cache").string()));
        environment_.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime().string()));
        environment_.insert("QT_QPA_PLATFORM", "offscreen");
    }
    ~ProgramWorld()
    {
        for (auto& process : processes_) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // A variable of the environment of the programs started from now on.
    void setEnvironment(const QString& name, const QString& value) { environment_.insert(name, value); }

    fs::path data() const { return root_ / "data"; }
    fs::path config() const { return root_ / "config"; }
    fs::path runtime() const { return root_ / "runtime"; }
    fs::path library() const { return data() / "glyphora" / "library.sqlite"; }
    fs::path socket() const { return runtime() / "glyphora" / "instance"; }
    fs::path root() const { return root_; }

    static fs::path program()
    {
        const fs::path program = fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / "glyphora";
        EXPECT_TRUE(fs::exists(program)) << program;
        return program;
    }

    QProcess& start(const std::vector<fs::path>& files = {})
    {
        QStringList arguments;
        for (const auto& file : files)
            arguments << QString::fromStdString(file.string());
        return run(program(), arguments);
    }

    // Starts the program once a byte arrives on the named pipe `gate`: a
    // shell waits for it, then becomes the program.
    QProcess& startBehind(const fs::path& gate)
    {
        return run("/bin/sh", {"-c", "dd if=\"$0\" bs=1 count=1 status=none && exec \"$1\"",
                               QString::fromStdString(gate.string()), QString::fromStdString(program().string())});
    }
    const std::vector<std::unique_ptr<QProcess>>& processes() const { return processes_; }

    // Everything the programs of the world logged so far.
    std::string log() const
    {
        std::string text;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(data() / "glyphora" / "log", error)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            text += content.str();
        }
        return text;
    }
    std::size_t logged(const std::string& what) const { return occurrences(log(), what); }

private:
    QProcess& run(const fs::path& executable, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment_);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(QString::fromStdString(executable.string()), arguments);
        processes_.push_back(std::move(process));
        return *processes_.back();
    }

    fs::path root_;
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// One number the library answers.
inline std::int64_t queryNumber(const fs::path& library, const char* sql)
{
    sqlite3* db = nullptr;
    std::int64_t value = -1;
    if (sqlite3_open_v2(library.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

} // namespace glyphora::testing
