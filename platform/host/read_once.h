// One read(2), taken again when a signal interrupts it before any byte came.
#pragma once

#include <errno.h>
#include <stddef.h>
#include <unistd.h>

inline ssize_t ReadOnce(int descriptor, void* buffer, size_t count) {
    ssize_t got;
    do {
        got = read(descriptor, buffer, count);
    } while (got < 0 && errno == EINTR);
    return got;
}
