#include "platform/facilities/scripting/ScriptRunner.h"

#include "base/dispatch/DispatchQueue.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace glyphora {

namespace {

class Pipe {
public:
    Pipe()
    {
        if (::pipe2(ends_, O_CLOEXEC) != 0)
            ends_[0] = ends_[1] = -1;
    }
    ~Pipe()
    {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool valid() const { return ends_[0] >= 0; }
    int read() const { return ends_[0]; }
    int write() const { return ends_[1]; }
    void closeRead() { closeEnd(0); }
    void closeWrite() { closeEnd(1); }

private:
    void closeEnd(int end)
    {
        if (ends_[end] >= 0)
            ::close(ends_[end]);
        ends_[end] = -1;
    }
    int ends_[2] = {-1, -1};
};

std::vector<std::string> minimalEnvironment()
{
    std::vector<std::string> environment = {"PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8"};
    if (const char* home = std::getenv("HOME"))
        environment.push_back(std::string("HOME=") + home);
    return environment;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (auto& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

} // namespace

ScriptError::ScriptError(Kind kind, std::string detail, std::optional<int> number)
    : std::runtime_error(detail), kind_(kind), detail_(std::move(detail)), number_(number)
{
}

void runScript(std::shared_ptr<const ScriptRunning> runner, std::filesystem::path script,
               std::optional<std::string> handler, std::vector<std::string> params,
               ScriptRunning::Completion completion)
{
    DispatchQueue::global(QualityOfService::utility)
        .async([runner = std::move(runner), script = std::move(script), handler = std::move(handler),
                params = std::move(params), completion = std::move(completion)] {
            auto outcome = std::make_shared<const Result<ScriptAnswer>>(runner->run(script, handler, params));
            DispatchQueue::main().async([completion, outcome] { completion(*outcome); });
        });
}

std::vector<std::string> ScriptRunner::arguments(const std::filesystem::path& script,
                                                 const std::optional<std::string>& handler,
                                                 const std::vector<std::string>& params)
{
    std::vector<std::string> argv = {script.string()};
    if (!handler)
        return argv;
    argv.push_back(*handler);
    argv.insert(argv.end(), params.begin(), params.end());
    return argv;
}

std::optional<ScriptAnswer> ScriptRunner::readAnswer(const std::string& output)
{
    const auto json = nlohmann::json::parse(output, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    ScriptAnswer answer;
    if (json.is_string()) {
        answer.text = json.get<std::string>();
        return answer;
    }
    if (!json.is_array())
        return std::nullopt;
    for (const auto& item : json)
        if (item.is_string())
            answer.list.push_back(item.get<std::string>());
    return answer;
}

Result<ScriptAnswer> ScriptRunner::run(const std::filesystem::path& script, const std::optional<std::string>& handler,
                                       const std::vector<std::string>& params) const
{
    using Kind = ScriptError::Kind;
    const auto fail = [](Kind kind, std::string detail, std::optional<int> number = std::nullopt) {
        return Result<ScriptAnswer>(std::make_exception_ptr(ScriptError(kind, std::move(detail), number)));
    };
    Pipe out;
    Pipe err;
    if (!out.valid() || !err.valid())
        return fail(Kind::couldNotLoad, std::string("no pipe: ") + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.write(), 2);
    auto argv = arguments(script, handler, params);
    auto environment = minimalEnvironment();
    auto argPointers = pointers(argv);
    auto envPointers = pointers(environment);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, script.c_str(), &actions, nullptr, argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return fail(Kind::couldNotLoad, script.string() + ": " + std::strerror(spawned));
    out.closeWrite();
    err.closeWrite();

    std::string answer;
    std::string errors;
    bool overran = false;
    bool tooLong = false;
    const auto deadline = std::chrono::steady_clock::now() + timeLimit_;
    bool outOpen = true;
    bool errOpen = true;
    char buffer[16384];
    while (outOpen || errOpen) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            overran = true;
            break;
        }
        pollfd watched[2] = {{outOpen ? out.read() : -1, POLLIN, 0}, {errOpen ? err.read() : -1, POLLIN, 0}};
        const int ready = ::poll(watched, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (!(watched[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const auto got = ::read(watched[i].fd, buffer, sizeof(buffer));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                (i == 0 ? outOpen : errOpen) = false;
                continue;
            }
            if (i == 0) {
                answer.append(buffer, static_cast<std::size_t>(got));
                if (answer.size() > maxAnswerBytes) {
                    tooLong = true;
                    outOpen = errOpen = false;
                }
            } else if (errors.size() < maxErrorBytes) {
                errors.append(buffer, std::min(static_cast<std::size_t>(got), maxErrorBytes - errors.size()));
            }
        }
    }
    if (overran || tooLong)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (overran)
        return fail(Kind::couldNotRun, "timed out", ScriptError::timedOut);
    if (tooLong)
        return fail(Kind::couldNotRun, "answer too long");
    if (WIFSIGNALED(status))
        return fail(Kind::couldNotRun, "ended by signal " + std::to_string(WTERMSIG(status)) + ": " + errors);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        const int code = WEXITSTATUS(status);
        return fail(Kind::couldNotRun, "exit status " + std::to_string(code) + ": " + errors,
                    code == 3 ? std::optional<int>(ScriptError::appNotRunning) : std::nullopt);
    }
    if (answer.find_first_not_of(" \t\r\n") == std::string::npos)
        return fail(Kind::missingEvent, "no answer");
    auto read = readAnswer(answer);
    if (!read)
        return fail(Kind::couldNotRun, "unreadable answer");
    return *read;
}

} // namespace glyphora
