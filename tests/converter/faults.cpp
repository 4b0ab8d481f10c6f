// Preloaded into png2swf (LD_PRELOAD) by tests, to reach what a machine rarely does:
//   PNG2SWF_FAULT_NO_TMPFILE=1        open(O_TMPFILE) fails as on a file system without
//                                     anonymous files, so the named temporary file is used
//   PNG2SWF_FAULT_SIGNAL_IN_RENAME=N  signal N is raised just before each rename() and
//                                     renameat() (the named temporary file is renamed
//                                     relative to its folder)
#include <dlfcn.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/types.h>

namespace {

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFunction = int (*)(const char*, int, ...);

int open_with(const char* name, const char* path, int flags, va_list args) {
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) mode = static_cast<mode_t>(va_arg(args, int));
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("PNG2SWF_FAULT_NO_TMPFILE")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return next<OpenFunction>(name)(path, flags, mode);
}

void raise_signal_in_rename() {
    if (const char* sig = std::getenv("PNG2SWF_FAULT_SIGNAL_IN_RENAME")) std::raise(std::atoi(sig));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = open_with("open", path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = open_with("open64", path, flags, args);
    va_end(args);
    return fd;
}

int rename(const char* from, const char* to) {
    raise_signal_in_rename();
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
    raise_signal_in_rename();
    return next<int (*)(int, const char*, int, const char*)>("renameat")(from_folder, from, to_folder, to);
}

}  // extern "C"
