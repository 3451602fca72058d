#pragma once
// Runs the app binary (or another program) as a separate process the way a person or a script starts
// it: in a home folder of its own, with the given arguments and environment, its standard input fed
// from a text and its output captured. A process still running when the object goes is ended (SIGTERM)
// and waited for. Also runs test code in a forked child, for set-ups a test process cannot make for
// itself (a network of its own).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

// The app as the build made it.
inline std::filesystem::path qelkBinary() { return std::filesystem::path(QELK_BIN_DIR) / "qelk"; }

struct AppLaunch {
    std::filesystem::path binary = qelkBinary();
    std::vector<std::string> arguments{};
    // HOME and the XDG data, config, cache and state folders under it; empty keeps the caller's.
    std::filesystem::path home{};
    // NAME=value entries; each replaces an inherited entry of that name. A bare NAME removes it.
    std::vector<std::string> environment{};
    // Written to standard input, which is then closed; none: the caller's standard input.
    std::optional<std::string> input = std::string();
    // Standard output and error into pipes; false: the caller's.
    bool capture = true;
};

struct AppRun {
    std::string out;
    std::string err;
    int status = -1;    // the wait status
    int exitCode = -1;  // -1 when the process did not exit normally
};

namespace detail {

// Whether the entry (NAME=value) is of the name the assignment (NAME=value, or a bare NAME) gives.
inline bool startsWithName(const std::string& entry, const std::string& assignment) {
    const std::size_t name = std::min(assignment.find('='), assignment.size());
    return entry.size() > name && entry[name] == '=' && entry.compare(0, name, assignment, 0, name) == 0;
}

// Reads both pipes to their end, whichever has data, so a chatty one cannot stall the other.
inline void readBoth(int& outFd, int& errFd, std::string& out, std::string& err) {
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open = (outFd >= 0) + (errFd >= 0);
    char buffer[4096];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    outFd = errFd = -1;
}

inline AppRun ended(std::string out, std::string err, int status) {
    AppRun run{std::move(out), std::move(err), status, -1};
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace detail

class AppProcess {
  public:
    explicit AppProcess(const AppLaunch& launch) {
        std::vector<std::string> env;
        std::vector<std::string> own = launch.environment;
        if (!launch.home.empty()) {
            const std::filesystem::path& home = launch.home;
            own.insert(own.begin(), {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
                                     "XDG_CONFIG_HOME=" + (home / "config").string(),
                                     "XDG_CACHE_HOME=" + (home / "cache").string(),
                                     "XDG_STATE_HOME=" + (home / "state").string()});
        }
        for (char** e = environ; *e != nullptr; ++e) {
            bool replaced = false;
            for (const std::string& entry : own) replaced = replaced || detail::startsWithName(*e, entry);
            if (!replaced) env.emplace_back(*e);
        }
        for (const std::string& entry : own)
            if (entry.find('=') != std::string::npos) env.push_back(entry);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> args{launch.binary.string()};
        args.insert(args.end(), launch.arguments.begin(), launch.arguments.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        // Close-on-exec everywhere, so no other child started meanwhile holds a pipe open; the copies
        // made for this child's standard streams lose the flag.
        int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
        if ((launch.input && ::pipe2(in, O_CLOEXEC) != 0) ||
            (launch.capture && (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0))) {
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
                if (fd >= 0) ::close(fd);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (launch.input) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        if (launch.capture) {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
            posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        }
        if (::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int fd : {in[0], out[1], err[1]})
            if (fd >= 0) ::close(fd);
        outFd_ = out[0];
        errFd_ = err[0];
        if (launch.input) {
            // The inputs are small: they fit the pipe, so writing all before reading cannot block.
            const std::string& text = *launch.input;
            inputWritten_ =
                pid_ > 0 && ::write(in[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(in[1]);
        }
    }
    ~AppProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            wait();
        }
        for (int fd : {outFd_, errFd_})
            if (fd >= 0) ::close(fd);
    }
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    void signal(int number) const {
        if (pid_ > 0) ::kill(pid_, number);
    }

    // Reads standard error until it holds text or ends; whether it holds text.
    bool readErrorUntil(const std::string& text) {
        char buffer[4096];
        while (errFd_ >= 0 && err_.find(text) == std::string::npos) {
            const ssize_t n = ::read(errFd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            err_.append(buffer, static_cast<std::size_t>(n));
        }
        return err_.find(text) != std::string::npos;
    }

    // Whether the process has ended, without waiting for it.
    bool hasEnded() {
        if (pid_ <= 0) return true;
        if (::waitpid(pid_, &status_, WNOHANG) != pid_) return false;
        pid_ = -1;
        return true;
    }

    // Reads the captured output to its end and waits for the process.
    AppRun finish() {
        detail::readBoth(outFd_, errFd_, out_, err_);
        wait();
        AppRun run = detail::ended(std::move(out_), std::move(err_), status_);
        if (!inputWritten_) run.exitCode = -1;
        return run;
    }

  private:
    void wait() {
        if (pid_ <= 0) return;
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    int status_ = -1;
    bool inputWritten_ = true;
    std::string out_;
    std::string err_;
};

// Starts the program, feeds it its input and waits for its end.
inline AppRun runApp(const AppLaunch& launch) { return AppProcess(launch).finish(); }

// The replies of a line-command run, one JSON text per line.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// body runs in a forked child whose standard input is the text and whose output is captured; its
// answer is the child's exit code.
inline AppRun runInChild(const std::function<int()>& body, const std::string& input) {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        const int code = body();
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    const bool written = ::write(in[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    ::close(in[1]);
    std::string outText, errText;
    detail::readBoth(out[0], err[0], outText, errText);
    int status = 0;
    ::waitpid(child, &status, 0);
    AppRun run = detail::ended(std::move(outText), std::move(errText), status);
    if (!written) run.exitCode = -1;
    return run;
}

}  // namespace testsupport
