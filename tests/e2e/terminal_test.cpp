// The host binary on a pseudo-terminal: a hidden reply shows only masks and
// erase sequences, and the terminal has its echo back afterwards, also when
// the program is interrupted in the middle of the reply. The terminal is
// shown the PC's glyphs in UTF-8, a file beside it the bytes themselves.
#include "tests/e2e/e2e_test.h"

#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto WaitLimit = std::chrono::seconds(5);

const std::string Mask = "\u2666"; // 04h as the PC draws it
const std::string Erase = "\b \b";
constexpr char Delete = '\x7F'; // the erase key of a fresh terminal
constexpr char CtrlH = '\x08';

// The terminal's output processing turns each LF into CR LF.
std::string AsTerminalShowsIt(const std::string& text) {
    std::string shown;
    for (const char character : text) {
        if (character == '\n') {
            shown += '\r';
        }
        shown += character;
    }
    return shown;
}

bool EchoAndLinesOn(const termios& mode) {
    return (mode.c_lflag & ECHO) != 0 && (mode.c_lflag & ICANON) != 0;
}

// The program with the slave side of a fresh pseudo-terminal as its
// controlling terminal and its three standard handles.
class TerminalRun : public testing::Test {
  protected:
    void TearDown() override {
        if (Child > 0) {
            kill(Child, SIGKILL);
            waitpid(Child, nullptr, 0);
        }
        if (Master >= 0) {
            close(Master);
        }
        if (Slave >= 0) {
            close(Slave);
        }
    }

    // asJob: started as a shell starts a job, in a process group of its own
    // under a parent that waits for it, so that Ctrl-Z can stop it.
    // errorPath: standard error goes to that file instead of the terminal.
    void Start(const char* argument, bool asJob = false, const char* errorPath = nullptr) {
        ASSERT_EQ(openpty(&Master, &Slave, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(tcgetattr(Slave, &Initial), 0);
        ASSERT_TRUE(EchoAndLinesOn(Initial));
        Child = fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            close(Master);
            if (login_tty(Slave) != 0) {
                _exit(126);
            }
            close(3); // no port log
            if (errorPath != nullptr) {
                const int error = open(errorPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (error < 0 || dup2(error, STDERR_FILENO) < 0) {
                    _exit(126);
                }
                close(error);
            }
            // As a shell starts a foreground program, whatever this test was started with.
            for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
                signal(signalNumber, SIG_DFL);
            }
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (asJob) {
                RunAsJob();
            }
            execl(KWSHIFT_HOST_PATH, "kwshift", argument, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // The parent stays as the shell, waiting for the job and passing on how it
    // ended; the job returns, in a foreground process group of its own.
    static void RunAsJob() {
        const pid_t job = fork();
        if (job < 0) {
            _exit(126);
        }
        if (job == 0) {
            setpgid(0, 0);
            sigset_t quiet;
            sigemptyset(&quiet);
            sigaddset(&quiet, SIGTTOU);
            sigprocmask(SIG_BLOCK, &quiet, nullptr);
            tcsetpgrp(STDIN_FILENO, getpid());
            sigprocmask(SIG_UNBLOCK, &quiet, nullptr);
            return;
        }
        int status = 0;
        while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
        }
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }

    // Takes what the program has written so far, waiting up to wait.
    void Collect(int waitMilliseconds) {
        pollfd ready{Master, POLLIN, 0};
        while (poll(&ready, 1, waitMilliseconds) > 0 && (ready.revents & POLLIN) != 0) {
            char bytes[256];
            const ssize_t got = read(Master, bytes, sizeof bytes);
            if (got <= 0) {
                return;
            }
            Shown.append(bytes, static_cast<size_t>(got));
            waitMilliseconds = 0;
        }
    }

    bool WaitForShown(const std::string& expected) {
        const auto limit = Clock::now() + WaitLimit;
        while (Shown.size() < expected.size() && Clock::now() < limit) {
            Collect(10);
        }
        return Shown == expected;
    }

    // Keys go in only while the program waits with echo off, so that none
    // reaches the terminal between two keys and is echoed by it.
    bool WaitForKeyMode() {
        const auto limit = Clock::now() + WaitLimit;
        termios mode{};
        while (Clock::now() < limit) {
            if (tcgetattr(Slave, &mode) == 0 && (mode.c_lflag & ECHO) == 0) {
                return true;
            }
            Collect(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Types one key and waits for what it shows.
    void TypeKey(char key, const std::string& shows) {
        ASSERT_TRUE(WaitForKeyMode()) << "no key awaited; shown: " << Shown;
        ASSERT_EQ(write(Master, &key, 1), 1);
        Expected += shows;
        ASSERT_TRUE(WaitForShown(Expected));
    }

    // Waits for the program to end; returns its wait status.
    int Finish() {
        const auto limit = Clock::now() + WaitLimit;
        int status = 0;
        while (waitpid(Child, &status, WNOHANG) == 0) {
            if (Clock::now() >= limit) {
                ADD_FAILURE() << "the program did not end";
                kill(Child, SIGKILL);
                waitpid(Child, &status, 0);
                break;
            }
            Collect(10);
        }
        Child = -1;
        Collect(0);
        return status;
    }

    // Starts the program and waits for the banner and the prompt.
    void StartWithPrompt(const char* argument, const std::string& prompt, bool asJob = false,
                         const char* errorPath = nullptr) {
        Start(argument, asJob, errorPath);
        Expected = AsTerminalShowsIt(BannerText) + prompt;
        ASSERT_TRUE(WaitForShown(Expected)) << Shown;
    }

    void ExpectSuccessWithTerminalAsBefore() {
        const int status = Finish();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(Shown, Expected);
        ExpectTerminalAsBefore();
    }

    void ExpectTerminalAsBefore() {
        termios after{};
        ASSERT_EQ(tcgetattr(Slave, &after), 0);
        EXPECT_TRUE(EchoAndLinesOn(after));
        EXPECT_EQ(after.c_lflag, Initial.c_lflag);
        EXPECT_EQ(after.c_iflag, Initial.c_iflag);
    }

    int Master = -1;
    int Slave = -1;
    pid_t Child = -1;
    termios Initial{};
    std::string Shown;
    std::string Expected;
};

TEST_F(TerminalRun, HiddenValueShowsOnlyMasksAndErasures) {
    StartWithPrompt("/IOBASE=^'Base: '", "Base: ");
    TypeKey('3', Mask);
    TypeKey('6', Mask);
    TypeKey(Delete, Erase);
    TypeKey('4', Mask);
    TypeKey('7', Mask);
    TypeKey(CtrlH, Erase);
    TypeKey('0', Mask);
    TypeKey('\r', AsTerminalShowsIt("\r\n" + RelocationText("0340")));

    ExpectSuccessWithTerminalAsBefore();
}

TEST_F(TerminalRun, TypedLineLongerThanTheReplyLeavesNothingForTheShell) {
    StartWithPrompt("?'Switch: '", "Switch: ");
    const std::string line = "iobase=340" + std::string(125, ' ') + "echo LEFT OVER\r";
    ASSERT_EQ(write(Master, line.data(), line.size()), static_cast<ssize_t>(line.size()));

    const int status = Finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string relocation = AsTerminalShowsIt(RelocationText("0340"));
    ASSERT_GE(Shown.size(), relocation.size());
    EXPECT_EQ(Shown.substr(Shown.size() - relocation.size()), relocation);
    int waiting = -1;
    ASSERT_EQ(ioctl(Slave, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 0) << "typed input left for the shell";
}

// The state letter of a process: 'T' while it is stopped.
char ProcessState(pid_t process) {
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() ? '?' : line[end + 2];
}

TEST_F(TerminalRun, StoppedWithCtrlZTheTerminalEchoesAgainUntilItGoesOn) {
    StartWithPrompt("/IOBASE=^'Base: '", "Base: ", true);
    TypeKey('3', Mask);
    ASSERT_TRUE(WaitForKeyMode());
    const pid_t job = tcgetpgrp(Master);
    ASSERT_GT(job, 0);
    const char ctrlZ = '\x1A';
    ASSERT_EQ(write(Master, &ctrlZ, 1), 1);

    const auto limit = Clock::now() + WaitLimit;
    while (ProcessState(job) != 'T' && Clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(ProcessState(job), 'T') << "Ctrl-Z did not stop the program";
    ExpectTerminalAsBefore();

    kill(job, SIGCONT);
    TypeKey('4', Mask);
    TypeKey('0', Mask);
    TypeKey('\r', AsTerminalShowsIt("\r\n" + RelocationText("0340")));
    ExpectSuccessWithTerminalAsBefore();
}

struct InterruptRow {
    const char* Name;
    char Key;   // typed to interrupt, or NUL to send Signal with kill
    int Signal; // the signal the program dies of
};

class TerminalInterrupt : public TerminalRun, public testing::WithParamInterface<InterruptRow> {};

TEST_P(TerminalInterrupt, RestoresEchoAndDiesOfTheSignal) {
    const InterruptRow& row = GetParam();
    StartWithPrompt("^'Secret: '", "Secret: ");
    TypeKey('h', Mask);
    TypeKey('i', Mask);
    ASSERT_TRUE(WaitForKeyMode());
    if (row.Key != '\0') {
        ASSERT_EQ(write(Master, &row.Key, 1), 1);
    } else {
        kill(Child, row.Signal);
    }

    const int status = Finish();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), row.Signal);
    EXPECT_EQ(Shown, Expected);
    ExpectTerminalAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalInterrupt,
                         testing::Values(InterruptRow{"CtrlC", '\x03', SIGINT},
                                         InterruptRow{"CtrlBackslash", '\x1C', SIGQUIT},
                                         InterruptRow{"Terminate", '\0', SIGTERM},
                                         InterruptRow{"HangUp", '\0', SIGHUP}),
                         RowName());

// Bytes from 80h up as glibc's converter for code page 437 has them.
std::string FromCodePage437(const std::string& bytes) {
    const iconv_t converter = iconv_open("UTF-8", "IBM437");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no IBM437 converter";
        return "";
    }
    std::string in = bytes;
    std::string out(bytes.size() * 4, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t fromLeft = in.size();
    size_t toLeft = out.size();
    EXPECT_NE(iconv(converter, &from, &fromLeft, &to, &toLeft), static_cast<size_t>(-1));
    iconv_close(converter);
    out.resize(out.size() - toLeft);
    return out;
}

std::string Bytes(int first, int last) {
    std::string bytes;
    for (int byte = first; byte <= last; ++byte) {
        if (byte != '"') {
            bytes += static_cast<char>(byte);
        }
    }
    return bytes;
}

struct GlyphRow {
    const char* Name;
    std::string Bytes; // inside the quoted argument, so not '"'
    std::string Shown; // what the terminal must receive for them
};

class TerminalGlyphs : public TerminalRun, public testing::WithParamInterface<GlyphRow> {};

// The report of an illegal switch shows the argument, every byte of it.
TEST_P(TerminalGlyphs, ReportShowsThePcGlyphs) {
    const GlyphRow& row = GetParam();
    const std::string argument = "\"" + row.Bytes + "\"";
    Start(argument.c_str());
    const int status = Finish();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Shown, AsTerminalShowsIt(BannerText + "\r\nERROR: \aIllegal switch - ") + row.Shown +
                         AsTerminalShowsIt("\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    CodePage437, TerminalGlyphs,
    testing::Values(
        // CR, LF, BS, BEL and TAB act as on the PC; the rest are drawn.
        GlyphRow{"ControlBytes", Bytes(0x01, 0x1F) + "\x7F",
                 "\u263A\u263B\u2665\u2666\u2663\u2660\a\b\t\r\n\u2642\u2640\r\u266B\u263C"
                 "\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8"
                 "\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC\u2302"},
        GlyphRow{"Ascii", Bytes(0x20, 0x7E), Bytes(0x20, 0x7E)},
        GlyphRow{"HighBytes80ToBF", Bytes(0x80, 0xBF), FromCodePage437(Bytes(0x80, 0xBF))},
        GlyphRow{"HighBytesC0ToFF", Bytes(0xC0, 0xFF), FromCodePage437(Bytes(0xC0, 0xFF))}),
    RowName());

// Standard output on the terminal, standard error in a file: only the
// terminal is given glyphs.
TEST_F(TerminalRun, FileBesideTheTerminalGetsTheBytes) {
    std::string errorPath =
        (std::filesystem::temp_directory_path() / "kwshift-terminal-XXXXXX").string();
    const int made = mkstemp(errorPath.data());
    ASSERT_GE(made, 0);
    close(made);
    StartWithPrompt("^'Key\x81: '", "Key\u00FC: ", false, errorPath.c_str());
    TypeKey('x', Mask);
    TypeKey('\r', "");
    const int status = Finish();
    std::ifstream error(errorPath, std::ios::binary);
    const std::string errorBytes{std::istreambuf_iterator<char>(error), {}};
    unlink(errorPath.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Shown, Expected);
    EXPECT_EQ(errorBytes, "\r\n\r\nERROR: \aIllegal switch - ^'Key\x81: '\r\n");
}

} // namespace
