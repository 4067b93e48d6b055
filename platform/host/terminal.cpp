#include "platform/host/terminal.h"

#include "platform/host/read_once.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr uint8_t Backspace = 0x08;

// The signals that end the program while a key is awaited.
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal's settings before the key read; restored by the handler while
// TerminalChanged is set.
struct termios SavedTerminal;
volatile sig_atomic_t TerminalChanged = 0;
bool HandlersInstalled = false;

void RestoreTerminal() { tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal); }

// Puts the terminal back, then dies of the signal as the default action would.
void EndOnSignal(int signalNumber) {
    const int savedErrno = errno;
    if (TerminalChanged != 0) {
        RestoreTerminal();
    }
    (void)signal(signalNumber, SIG_DFL);
    // Blocked while this handler runs: delivered as soon as it returns.
    (void)raise(signalNumber);
    errno = savedErrno;
}

// One byte at a time, echo off; Ctrl-C and the other signal keys still act.
struct termios KeyMode(const struct termios& normal) {
    struct termios mode = normal;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

// A signal the program was started with ignored stays ignored.
void InstallHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction previous {};
    if (sigaction(signalNumber, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    sigaction(signalNumber, &action, nullptr);
}

// Ctrl-Z: the terminal is put back while the program is stopped, and the key
// mode taken again when it goes on.
void StopOnSignal(int signalNumber) {
    const int savedErrno = errno;
    if (TerminalChanged != 0) {
        RestoreTerminal();
    }
    (void)signal(signalNumber, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, signalNumber);
    (void)sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    (void)raise(signalNumber); // stops here until SIGCONT
    InstallHandler(signalNumber, StopOnSignal);
    if (TerminalChanged != 0) {
        const struct termios mode = KeyMode(SavedTerminal);
        tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    }
    errno = savedErrno;
}

void InstallHandlers() {
    if (HandlersInstalled) {
        return;
    }
    HandlersInstalled = true;
    for (const int signalNumber : EndingSignals) {
        InstallHandler(signalNumber, EndOnSignal);
    }
    InstallHandler(SIGTSTP, StopOnSignal);
}

uint8_t AsDosKey(uint8_t key) {
    const cc_t erase = SavedTerminal.c_cc[VERASE];
    return erase != _POSIX_VDISABLE && key == erase ? Backspace : key;
}

} // namespace

KeyReadResult ReadTerminalKey(uint8_t& key) {
    struct termios normal;
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &normal) != 0) {
        return KeyReadResult::NotTerminal;
    }
    InstallHandlers();
    SavedTerminal = normal;
    // The handler must see the saved settings before it sees the flag.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    TerminalChanged = 1;
    const struct termios mode = KeyMode(normal);
    tcsetattr(STDIN_FILENO, TCSANOW, &mode);
    const ssize_t got = ReadOnce(STDIN_FILENO, &key, 1);
    RestoreTerminal();
    TerminalChanged = 0;
    if (got != 1) {
        return KeyReadResult::Ended;
    }
    key = AsDosKey(key);
    return KeyReadResult::Key;
}
