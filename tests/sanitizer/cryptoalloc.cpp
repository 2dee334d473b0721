// Linked into every program of a sanitizer build (TOVAN_SANITIZE). Each
// database opened with a key runs SQLCipher's key derivation in OpenSSL: a
// million small allocations, each through AddressSanitizer's allocator, make
// one open five times as slow, and the tests that open databases many times
// outlast their time limits. OpenSSL is not built with the sanitizers, so it
// is checked only at those allocations: they go to the C library's own
// allocator instead. Our code and the engine keep AddressSanitizer's.
#include <cstddef>
#include <dlfcn.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {

void* plainMalloc(size_t n, const char*, int) { return __libc_malloc(n); }
void* plainRealloc(void* p, size_t n, const char*, int) { return __libc_realloc(p, n); }
void plainFree(void* p, const char*, int) { __libc_free(p); }

using SetMemFunctions = int (*)(void* (*)(size_t, const char*, int), void* (*)(void*, size_t, const char*, int),
                                void (*)(void*, const char*, int));

// Before OpenSSL's first allocation (it refuses the change after one); a
// program that loads no OpenSSL is left as it is.
__attribute__((constructor(101))) void useThePlainAllocatorInOpenSsl()
{
    if (auto set = reinterpret_cast<SetMemFunctions>(dlsym(RTLD_DEFAULT, "CRYPTO_set_mem_functions")))
        set(plainMalloc, plainRealloc, plainFree);
}

}  // namespace
