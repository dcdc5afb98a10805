// A process as Wine starts a Windows program: copied under the name of Wine's loader, started
// with the Windows path as argv[0], it names itself after that path's last part, as the kernel
// keeps it (cut to 15 bytes). It waits until killed, or argv[1] seconds at most (default 60).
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
    unsigned left = argc > 1 ? unsigned(std::atoi(argv[1])) : 60;
    while (left > 0)
        left = ::sleep(left);
    return 0;
}
