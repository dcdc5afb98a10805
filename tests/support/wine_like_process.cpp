// A process as Wine starts a Windows program: copied under the name of Wine's loader, started
// with the Windows path as argv[0], it names itself after that path's last part, as the kernel
// keeps it (cut to 15 bytes). It waits until killed, or argv[1] seconds at most (default 60).
// Given a descriptor as argv[2], it writes one byte there once named, so a test waits for that
// instead of catching it half-way through its exec.
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* name = argv[0];
    for (const char* c = argv[0]; *c; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    if (::prctl(PR_SET_NAME, name) != 0)
        return 1;
    if (argc > 2) {
        const int ready = std::atoi(argv[2]);
        if (::write(ready, "r", 1) != 1)
            return 1;
        ::close(ready);
    }
    unsigned left = argc > 1 ? unsigned(std::atoi(argv[1])) : 60;
    while (left > 0)
        left = ::sleep(left);
    return 0;
}
