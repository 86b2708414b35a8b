// libFuzzer target: the configuration reader on any file.  Whatever the
// file holds, the settings that come out are finite and within their
// ranges, and the site derived from them is a place on the Earth.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "console/kfiles.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "ephemeris/lunpck.h"

static const char *path(void) {
    static char name[64] = "";
    if (!name[0]) snprintf(name, sizeof name, "/tmp/orl-fuzz-config-%d.ini", (int)getpid());
    return name;
}

static void check(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = fopen(path(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    // The built-in settings, as at start-up.
    setsite(-71.13, 42.17, 0.0);
    attemp = 20.0;
    atpress = 1013.0;
    jdflag = 0;
    dtgiven = 0.0;
    defile[0] = '\0';
    strcpy(lpfile, LPFILE_DEFAULT);

    int mask = kconfig(path(), 0);
    if (mask == KINIT_JDFLAG) return 0;
    check(mask >= 0 && mask < 256);
    check(std::fabs(tlong) <= 360.0 && std::fabs(glat) <= 90.0);
    check(std::isfinite(tlat) && std::fabs(tlat) <= 90.0);
    check(trho > 0.99 && trho < 1.01);
    check(attemp >= -100.0 && attemp <= 70.0);
    check(atpress >= 0.0 && atpress <= 1100.0);
    check(std::isfinite(dtgiven));
    check(jdflag >= 0 && jdflag <= 2);
    check(memchr(defile, '\0', sizeof defile) != nullptr);
    check(memchr(lpfile, '\0', sizeof lpfile) != nullptr);
    return 0;
}
