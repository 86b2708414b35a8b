// Search of the configuration and data files.
#include "console/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// Set by the build to the data directory under the install prefix.
#ifndef ORL_DATADIR
#define ORL_DATADIR "/usr/local/share/orl430"
#endif

namespace {

// A file that can be opened by this name: present and not a directory.
bool present(const char *path) {
    struct stat st;
    return stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

const char *home(void) {
    const char *h = getenv("HOME");
    if (h && h[0]) return h;
    struct passwd *pw = getpwuid(getuid());
    return (pw && pw->pw_dir && pw->pw_dir[0]) ? pw->pw_dir : nullptr;
}

// The user's base directory: $var when it is an absolute path (the base
// directory rules ignore relative ones), else $HOME/fallback.  False when
// there is none or it does not fit.
bool basedir(const char *var, const char *fallback, char *dir, size_t size) {
    const char *v = getenv(var);
    int n;
    if (v && v[0] == '/') {
        n = snprintf(dir, size, "%s", v);
    } else {
        const char *h = home();
        if (!h) return false;
        n = snprintf(dir, size, "%s/%s", h, fallback);
    }
    return n > 0 && (size_t)n < size;
}

// dir/orl430/name, when it is present and fits into out.
bool tryin(const char *dir, const char *name, char *out, size_t size) {
    char path[4096];
    int n = snprintf(path, sizeof path, "%s/orl430/%s", dir, name);
    if (n < 0 || (size_t)n >= sizeof path || !present(path)) return false;
    if ((size_t)n >= size) return false;
    memcpy(out, path, (size_t)n + 1);
    return true;
}

bool tryplain(const char *path, char *out, size_t size) {
    size_t n = strlen(path);
    if (n >= size || !present(path)) return false;
    memcpy(out, path, n + 1);
    return true;
}

void cut(char *out, size_t size, const char *s) {
    if (size) snprintf(out, size, "%s", s);
}

}  // namespace

const char *datadir(void) {
    // Beside the installed program (PREFIX/bin/orl430 finds PREFIX/share/
    // orl430), so that an installation moved or made with --prefix works;
    // else the directory the build was configured for.
    static char dir[4096];
    static bool done = false;
    if (!done) {
        done = true;
        snprintf(dir, sizeof dir, "%s", ORL_DATADIR);
        char exe[4096];
        ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n > 0) {
            exe[n] = '\0';
            char *slash = strrchr(exe, '/');
            if (slash) {
                *slash = '\0';
                char cand[4096];
                struct stat st;
                int k = snprintf(cand, sizeof cand, "%s/../share/orl430", exe);
                if (k > 0 && (size_t)k < sizeof cand && stat(cand, &st) == 0 && S_ISDIR(st.st_mode))
                    snprintf(dir, sizeof dir, "%s", cand);
            }
        }
    }
    return dir;
}

int findconfig(char *out, size_t size) {
    char dir[4096];
    if (tryplain(CONFIGNAME, out, size)) return 0;
    if (basedir("XDG_CONFIG_HOME", ".config", dir, sizeof dir) && tryin(dir, CONFIGNAME, out, size))
        return 0;
    cut(out, size, CONFIGNAME);
    return -1;
}

int finddatain(const char *name, const char *installed, char *out, size_t size) {
    if (!name || !name[0]) {
        cut(out, size, "");
        return -1;
    }
    if (strchr(name, '/')) {
        if (strlen(name) >= size) {
            cut(out, size, name);
            return -1;
        }
        cut(out, size, name);
        return 0;
    }
    char dir[4096];
    if (tryplain(name, out, size)) return 0;
    if (basedir("XDG_DATA_HOME", ".local/share", dir, sizeof dir) && tryin(dir, name, out, size))
        return 0;
    if (installed && installed[0]) {
        char path[4096];
        int n = snprintf(path, sizeof path, "%s/%s", installed, name);
        if (n > 0 && (size_t)n < sizeof path && tryplain(path, out, size)) return 0;
    }
    cut(out, size, name);
    return -1;
}

int finddata(const char *name, char *out, size_t size) {
    return finddatain(name, datadir(), out, size);
}

FILE *openregular(const char *path, int *notregular) {
    *notregular = 0;
    // Without waiting: a FIFO with no writer would block the open itself.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    const bool statted = fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        *notregular = statted ? 1 : 0;  // a failed fstat leaves st unset
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    FILE *f = fdopen(fd, "r");
    if (!f) close(fd);
    return f;
}
