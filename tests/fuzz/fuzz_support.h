#pragma once

// What the fuzz targets share: a broken promise aborts with its reason (libFuzzer keeps the
// input), and the readers that take a path read the bytes from a scratch file of the process.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#define KX_PROMISE(condition, what)                                                            \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "Broken promise at %s:%d: %s\n", __FILE__, __LINE__, (what)); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The bytes as the file at the returned path (the same path on every call of the process).
inline const std::string& asFile(std::string_view bytes) {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("kx_fuzz_" + std::to_string(::getpid())))
            .string();
    static const bool removedAtExit = [] {
        std::atexit([] { std::remove(path.c_str()); });
        return true;
    }();
    (void)removedAtExit;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    KX_PROMISE(f != nullptr, "the scratch file opens");
    KX_PROMISE(std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fclose(f) == 0,
               "the scratch file is written");
    return path;
}

// Equal to 15 significant digits and a little more: what a save and an open may change.
inline bool sameValue(double a, double b, double relative = 2e-12) {
    const double scale = std::max(std::abs(a), std::abs(b));
    return a == b || std::abs(a - b) <= relative * scale;
}

// The line a refusal names ("Line 3: ..."), 0 when it names none.
inline long long refusedLine(const std::string& message) {
    if (!message.starts_with("Line ")) {
        return 0;
    }
    return std::atoll(message.c_str() + 5);
}

}  // namespace fuzz
