// The platform services over POSIX. Port writes and interrupt masking are
// logged on descriptor 3 when it is open at start, and are otherwise no-ops.
#include "platform/services.h"
#include "platform/host/glyphs.h"
#include "platform/host/host_start.h"
#include "platform/host/read_once.h"
#include "platform/host/terminal.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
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

// The tail DOS would give: the arguments, each after one blank.
size_t TailLength(int argumentCount, char** arguments) {
    size_t length = 0;
    for (int i = 1; i < argumentCount; ++i) {
        length += 1 + strlen(arguments[i]);
    }
    return length;
}

// Refused as DOS refuses what does not fit its tail, in the program's error
// form, rather than cut where an argument may change its meaning.
void RefuseLongTail(int argumentCount, char** arguments) {
    if (TailLength(argumentCount, arguments) <= CommandTailCapacity) {
        return;
    }
    static const char Refusal[] =
        "\r\nERROR: \aThe command line is longer than the 127 characters DOS allows.\r\n";
    WriteAll(STDERR_FILENO, Refusal, sizeof Refusal - 1);
    _exit(1);
}

// The entry of folder whose name equals name but for ASCII case: the one
// spelt exactly so, else the first in byte order, so the choice never
// depends on the order the folder lists them in. False when none does.
bool FindIgnoringCase(const char* folder, const char* name, char* found, size_t room) {
    DIR* listing = opendir(folder);
    if (listing == nullptr) {
        return false;
    }
    bool any = false;
    while (const dirent* entry = readdir(listing)) {
        if (strcasecmp(entry->d_name, name) != 0 || strlen(entry->d_name) >= room) {
            continue;
        }
        const bool exact = strcmp(entry->d_name, name) == 0;
        if (exact || !any || strcmp(entry->d_name, found) < 0) {
            memcpy(found, entry->d_name, strlen(entry->d_name) + 1);
            any = true;
        }
        if (exact) {
            break;
        }
    }
    closedir(listing);
    return any;
}

// path with each part replaced by the entry it names whatever its case, as
// DOS matches names; false when a part names nothing.
bool PathIgnoringCase(const char* path, char* resolved, size_t room) {
    size_t length = 0;
    if (*path == '/') {
        resolved[length++] = '/';
    }
    resolved[length] = '\0';
    while (*path != '\0') {
        while (*path == '/') {
            ++path;
        }
        const size_t partLength = strcspn(path, "/");
        if (partLength == 0) {
            break;
        }
        char part[NAME_MAX + 1];
        if (partLength > NAME_MAX) {
            return false;
        }
        memcpy(part, path, partLength);
        part[partLength] = '\0';
        path += partLength;
        const char* folder = length == 0 ? "." : resolved;
        char entry[NAME_MAX + 1];
        const bool special = strcmp(part, ".") == 0 || strcmp(part, "..") == 0;
        if (!special && !FindIgnoringCase(folder, part, entry, sizeof entry)) {
            return false;
        }
        const char* taken = special ? part : entry;
        const size_t takenLength = strlen(taken);
        const size_t separator = length > 0 && resolved[length - 1] != '/' ? 1 : 0;
        if (length + separator + takenLength >= room) {
            return false;
        }
        if (separator != 0) {
            resolved[length++] = '/';
        }
        memcpy(resolved + length, taken, takenLength + 1);
        length += takenLength;
    }
    return length > 0;
}

} // namespace

void StartHostServices(int argumentCount, char** arguments) {
    RefuseLongTail(argumentCount, arguments);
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
    char resolved[PATH_MAX];
    if (!PathIgnoringCase(path, resolved, sizeof resolved)) {
        return false;
    }
    const int descriptor = open(resolved, O_RDONLY | O_CLOEXEC);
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
        if (got < 0) {
            return ReadFailed; // as DOS, which gives no count with an error
        }
        if (got == 0) {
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

// Nothing on Linux stops the program part-way with an exit code of its own:
// a write error is ignored, as Fail at a disk error, and a signal ends the
// program as the signal does.
void SetStopExitCode(uint8_t /*exitCode*/) {}

void PortWrite(uint16_t port, uint8_t value) {
    char line[sizeof("OUT 0000 00\n")];
    (void)snprintf(line, sizeof line, "OUT %04X %02X\n", port, value);
    LogPortLine(line);
}

void MaskInterrupts() { LogPortLine("CLI\n"); }

void UnmaskInterrupts() { LogPortLine("STI\n"); }
