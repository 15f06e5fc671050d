#pragma once
// What the benchmarks that start programs as processes share: their own folder, the machine's load,
// the environment a child gets, and an X server of the run's own.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// The folder of the running benchmark program.
inline std::string OwnFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string s(path);
    return s.substr(0, s.rfind('/'));
}

// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
inline std::string LoadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The environment of this process with `changes` ("NAME=value" sets, "NAME" removes).
// A program's arguments and environment as posix_spawn takes them: pointers into `argv` and `env`,
// which must outlive the result, each list ended by a null pointer.
struct SpawnLists {
    std::vector<char*> args, envp;
    SpawnLists(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
    }
};

inline std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    auto nameOf = [](const std::string& s) { return s.substr(0, s.find('=')); };
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (std::none_of(changes.begin(), changes.end(),
                         [&](const std::string& c) { return nameOf(c) == nameOf(entry); }))
            env.push_back(entry);
    }
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos)
            env.push_back(c);
    return env;
}

// An Xvfb of the run's own; ended when the run ends.
class PrivateXServer {
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool Start() {
        int fd[2];
        if (pipe(fd) != 0)
            return false;
        const std::string displayFd = std::to_string(fd[1]);
        const char* argv[] = {"Xvfb",      "-displayfd", displayFd.c_str(),
                              "-screen",   "0",          "1280x1024x24",
                              "-nolisten", "tcp",        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fd[0]);
        // Nothing of this program's output is held open by the server (a pipe it writes to ends
        // when this program does).
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fd[1]);
        if (spawned != 0) {
            pid_ = 0;
            close(fd[0]);
            return false;
        }
        std::string number;
        char c;
        pollfd p{fd[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0 && read(fd[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fd[0]);
        if (number.empty())
            return false;
        display_ = ":" + number;
        return true;
    }
    ~PrivateXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

} // namespace bench
