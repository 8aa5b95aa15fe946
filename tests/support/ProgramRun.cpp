/*
 * Starts a program with posix_spawn, waits for its end and gathers its exit code, output, error
 * text and peak memory. Standard output goes to a file in a temporary folder; standard error goes
 * to a second file or, when a width is given, to a pseudo-terminal that is read while the program
 * runs. The files are read before run returns, because the folder goes away with it.
 */
#include "support/ProgramRun.h"

#include "support/TemporaryFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; run passes it on, so the child inherits the
// environment.
extern char** environ;

namespace
{
    std::string contentsOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes.toString().toStdString();
    }

    // A program killed by signal 9 gives 137, the shell's convention; a status that is neither an
    // exit nor a signal gives -1.
    int exitCodeOf (int status)
    {
        if (WIFEXITED (status))
            return WEXITSTATUS (status);

        return WIFSIGNALED (status) ? 128 + WTERMSIG (status) : -1;
    }

    // A terminal's far end, as wide as asked; the program gets the near end.
    struct Terminal
    {
        explicit Terminal (int columns)
            : master (::posix_openpt (O_RDWR | O_NOCTTY))
        {
            // On failure deviceName stays empty, while the destructor still closes a master that
            // was opened.
            if (master < 0 || ::grantpt (master) != 0 || ::unlockpt (master) != 0)
                return;

            // Set before the child starts, so that it finds the width at its first query.
            winsize size {};
            size.ws_row = 24;
            size.ws_col = static_cast<unsigned short> (columns);
            ::ioctl (master, TIOCSWINSZ, &size);
            deviceName = ::ptsname (master);
        }

        ~Terminal()
        {
            if (master >= 0)
                ::close (master);
        }

        // Whatever the program has written so far.
        void drain (std::string& into, int timeoutMilliseconds) const
        {
            pollfd ready { master, POLLIN, 0 };

            while (::poll (&ready, 1, timeoutMilliseconds) > 0 && (ready.revents & POLLIN) != 0)
            {
                char buffer[4096];
                const auto count = ::read (master, buffer, sizeof (buffer));

                if (count <= 0)
                    return;

                into.append (buffer, static_cast<size_t> (count));
                // Only the first poll waits; after it the loop takes what is already there and
                // returns.
                timeoutMilliseconds = 0;
            }
        }

        int master;
        std::string deviceName;
    };
}

ProgramRun ProgramRun::run (const juce::File& program, const juce::StringArray& arguments, int errorTerminalColumns,
                            const std::function<void (pid_t)>& whileRunning)
{
    ProgramRun result;
    const TemporaryFolder captures;
    const auto outPath = captures.getChildFile ("out").getFullPathName().toStdString();
    const auto errPath = captures.getChildFile ("err").getFullPathName().toStdString();
    std::optional<Terminal> terminal;

    // Built in place: Terminal owns its descriptor, and a copied one would close it twice.
    if (errorTerminalColumns > 0)
        terminal.emplace (errorTerminalColumns);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    if (terminal)
        ::posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, terminal->deviceName.c_str(), O_RDWR | O_NOCTTY, 0);
    else
        ::posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> words { program.getFullPathName().toStdString() };

    for (const auto& argument : arguments)
        words.push_back (argument.toStdString());

    // Pointers are taken once words is complete, since a growing vector would move its strings and
    // leave them dangling.
    std::vector<char*> argv;

    for (auto& word : words)
        argv.push_back (word.data());

    argv.push_back (nullptr);

    pid_t child = 0;
    const auto spawned = ::posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    ::posix_spawn_file_actions_destroy (&actions);

    if (! spawned)
        return result;

    if (whileRunning)
        whileRunning (child);

    int status = 0;
    // wait4 also fills in the usage of this one child, which waitpid does not.
    rusage usage {};

    if (terminal)
    {
        // The terminal is read while the program runs, or its writes would stall.
        while (::wait4 (child, &status, WNOHANG, &usage) == 0)
            terminal->drain (result.err, 20);

        // Takes what was written between the last drain and the exit.
        terminal->drain (result.err, 0);
    }
    else
    {
        while (::wait4 (child, &status, 0, &usage) < 0 && errno == EINTR) {}

        result.err = contentsOf (captures.getChildFile ("err"));
    }

    result.exitCode = exitCodeOf (status);
    result.peakMemoryKilobytes = usage.ru_maxrss;
    result.out = contentsOf (captures.getChildFile ("out"));
    return result;
}
