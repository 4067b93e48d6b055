// Loaded into dosbox-debug by the DOS rows (LD_PRELOAD). At each start, DOSBox
// 0.74 shows its logo for 600 ms before the DOS shell runs, unless SDL cannot
// make the logo's 640x400 surface; this says it cannot, the answer SDL gives
// when out of memory, and passes every other surface on. The emulated machine
// sees no difference: the logo is drawn before it starts.
#include <dlfcn.h>
#include <stdint.h>

namespace {

constexpr int LogoWidth = 640;
constexpr int LogoHeight = 400;

using CreateSurface = void* (*)(uint32_t, int, int, int, uint32_t, uint32_t, uint32_t, uint32_t);

} // namespace

extern "C" __attribute__((visibility("default"))) void*
SDL_CreateRGBSurface(uint32_t flags, int width, int height, int depth, uint32_t red, uint32_t green,
                     uint32_t blue, uint32_t alpha) {
    static bool logoRefused = false;
    if (!logoRefused && width == LogoWidth && height == LogoHeight) {
        logoRefused = true;
        return nullptr;
    }
    static const auto create =
        reinterpret_cast<CreateSurface>(dlsym(RTLD_NEXT, "SDL_CreateRGBSurface"));
    return create == nullptr ? nullptr
                             : create(flags, width, height, depth, red, green, blue, alpha);
}
