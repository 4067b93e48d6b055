// The four memory routines the compilers call for struct copies and array
// initialisers, even in a freestanding build. A pointer is an offset in DS,
// but the string instructions write through ES: they rely on ES = DS, which
// holds from the start (DOS starts a .COM with CS = DS = ES = SS) since no
// code changes ES and DOS and the BIOS keep it through the gates' calls
// (gates.asm). The direction flag is clear (the start-up stub clears it).
#include <stddef.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
    void* const result = destination;
    asm volatile("rep movsb" : "+D"(destination), "+S"(source), "+c"(count) : : "memory");
    return result;
}

void* memmove(void* destination, const void* source, size_t count) {
    if (destination <= source || count == 0) {
        return memcpy(destination, source, count);
    }
    // Overlapping with the destination above: copy from the last byte down.
    void* const result = destination;
    char* last = static_cast<char*>(destination) + count - 1;
    const char* sourceLast = static_cast<const char*>(source) + count - 1;
    asm volatile("std\n\trep movsb\n\tcld"
                 : "+D"(last), "+S"(sourceLast), "+c"(count)
                 :
                 : "memory");
    return result;
}

void* memset(void* destination, int value, size_t count) {
    void* const result = destination;
    asm volatile("rep stosb" : "+D"(destination), "+c"(count) : "a"(value) : "memory");
    return result;
}

int memcmp(const void* left, const void* right, size_t count) {
    const auto* a = static_cast<const unsigned char*>(left);
    const auto* b = static_cast<const unsigned char*>(right);
    for (; count != 0; --count, ++a, ++b) {
        if (*a != *b) {
            return *a - *b;
        }
    }
    return 0;
}

} // extern "C"
