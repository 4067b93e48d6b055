// The platform services over POSIX. Port writes and interrupt masking are
// logged on descriptor 3 when it is open at start, and are otherwise no-ops.
#include "platform/services.h"
#include "platform/host/glyphs.h"
#include "platform/host/host_start.h"
#include "platform/host/read_once.h"
#include "platform/host/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int PortLogDescriptor = 3;

int ArgumentCount = 0;
char** Arguments = nullptr;
bool PortLogOpen = false;
int TerminalDescriptor = -2; // not yet opened

void WriteAll(int descriptor, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = write(descriptor, bytes, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // write errors are ignored
        }
        bytes += written;
        length -= static_cast<size_t>(written);
    }
}

// A terminal is shown the PC's glyphs; a file or pipe gets the bytes as they are.
void WriteShown(int descriptor, const char* bytes, size_t length) {
    if (isatty(descriptor) != 1) {
        WriteAll(descriptor, bytes, length);
        return;
    }
    constexpr size_t Chunk = 128;
    char shown[Chunk * LongestGlyph];
    while (length > 0) {
        const size_t taken = length < Chunk ? length : Chunk;
        size_t used = 0;
        for (size_t i = 0; i < taken; ++i) {
            used += GlyphAsUtf8(static_cast<uint8_t>(bytes[i]), shown + used);
        }
        WriteAll(descriptor, shown, used);
        bytes += taken;
        length -= taken;
    }
}

void LogPortLine(const char* line) {
    if (PortLogOpen) {
        WriteAll(PortLogDescriptor, line, strlen(line));
    }
}

bool IsRegularFile(int descriptor) {
    struct stat status;
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// What a typed line holds past the count is dropped: left in the terminal,
// the shell would read it as a command once the program ends.
void DiscardRestOfLine(int descriptor) {
    char byte = '\0';
    while (byte != '\n' && ReadOnce(descriptor, &byte, 1) == 1) {
    }
}

} // namespace

void StartHostServices(int argumentCount, char** arguments) {
    ArgumentCount = argumentCount;
    Arguments = arguments;
    PortLogOpen = fcntl(PortLogDescriptor, F_GETFD) != -1;
    // A reader that goes away, or a file that may grow no more, must not end
    // the program: write errors are ignored.
    (void)signal(SIGPIPE, SIG_IGN);
    (void)signal(SIGXFSZ, SIG_IGN);
}

uint8_t GetCommandTail(char* destination) {
    uint8_t length = 0;
    for (int i = 1; i < ArgumentCount; ++i) {
        if (length < CommandTailCapacity) {
            destination[length++] = ' ';
        }
        for (const char* c = Arguments[i]; *c != '\0' && length < CommandTailCapacity; ++c) {
            destination[length++] = *c;
        }
    }
    destination[length] = '\0';
    return length;
}

char GetSwitchChar() { return '/'; }

char UppercaseChar(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

void WriteHandle(uint16_t handle, const char* text, uint16_t length) {
    WriteShown(handle, text, length);
}

void TeletypeChar(char character) {
    if (TerminalDescriptor == -2) {
        TerminalDescriptor = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    WriteShown(TerminalDescriptor >= 0 ? TerminalDescriptor : STDOUT_FILENO, &character, 1);
}

bool OpenForRead(const char* path, uint16_t& handle) {
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status;
    // DOS cannot open a directory as a file; neither do we.
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode) || descriptor > 0xFFFE) {
        close(descriptor);
        return false;
    }
    handle = static_cast<uint16_t>(descriptor);
    return true;
}

uint16_t ReadHandle(uint16_t handle, void* buffer, uint16_t count) {
    // A file is read to the count or its end, as DOS does; a terminal or pipe
    // gives what one read returns, so a typed line ends the reply.
    const bool wholeCount = IsRegularFile(handle);
    uint16_t total = 0;
    while (total < count) {
        const ssize_t got = ReadOnce(handle, static_cast<char*>(buffer) + total, count - total);
        if (got <= 0) {
            break;
        }
        total = static_cast<uint16_t>(total + got);
        if (!wholeCount) {
            break;
        }
    }
    if (total == count && total > 0 && static_cast<char*>(buffer)[total - 1] != '\n' &&
        isatty(handle) == 1) {
        DiscardRestOfLine(handle);
    }
    return total;
}

void CloseHandle(uint16_t handle) { close(handle); }

// One byte from descriptor 0 a key and never more, so that a later '?' reply
// from the same redirected input starts right after the hidden one.
uint8_t ReadKeyNoEcho() {
    constexpr uint8_t Enter = '\r';
    uint8_t key = 0;
    switch (ReadTerminalKey(key)) {
    case KeyReadResult::Key:
        return key;
    case KeyReadResult::Ended:
        return Enter;
    case KeyReadResult::NotTerminal:
        break;
    }
    return ReadOnce(STDIN_FILENO, &key, 1) == 1 ? key : Enter;
}

void Terminate(uint8_t exitCode) { _exit(exitCode); }

void PortWrite(uint16_t port, uint8_t value) {
    char line[sizeof("OUT 0000 00\n")];
    (void)snprintf(line, sizeof line, "OUT %04X %02X\n", port, value);
    LogPortLine(line);
}

void MaskInterrupts() { LogPortLine("CLI\n"); }

void UnmaskInterrupts() { LogPortLine("STI\n"); }
