// libFuzzer target: the star and orbit catalogue readers on any file.  The
// first byte chooses the catalogue and the entry; a record that is read
// holds finite values within the ranges its fields allow.  With bit 4 of it
// the rest is one line of an MPC file, read in both formats.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "console/kfiles.h"
#include "console/mpc.h"
#include "core/constants.h"
#include "core/records.h"

static const char *path(void) {
    static char name[64] = "";
    if (!name[0]) snprintf(name, sizeof name, "/tmp/orl-fuzz-catalogue-%d.cat", (int)getpid());
    return name;
}

static void check(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 16) {
        std::string line(reinterpret_cast<const char *>(data + 1), size - 1);
        line = line.substr(0, line.find('\0'));
        for (int fmt : {ORBFILE_MPCORB, ORBFILE_COMETS}) {
            struct mpcbody b;
            if (mpc_line(fmt, line.c_str(), 1, "f", &b, nullptr) != 1) continue;
            const double v[] = {b.o.epoch, b.o.i, b.o.W, b.o.w, b.o.a, b.o.dm, b.o.ecc, b.o.M};
            for (double x : v) check(std::isfinite(x));
            check(b.o.a > 0.0 && b.o.ecc >= 0.0 && (fmt == ORBFILE_COMETS || b.o.ecc < 1.0));
            check(memchr(b.o.name, '\0', sizeof b.o.name) != nullptr);
        }
        return 0;
    }
    FILE *f = fopen(path(), "wb");
    if (!f) return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    static FILE *msg = fopen("/dev/null", "w");
    const int entry = (data[0] & 7) - 1;  // -1 to 6

    if (data[0] & 8) {
        struct star st;
        if (loadstar(path(), entry, &st, msg) != 0) return 0;
        const double v[] = {st.epoch, st.ra, st.dec, st.px, st.mura, st.mudec, st.v, st.mag};
        for (double x : v) check(std::isfinite(x));
        check(st.ra >= 0.0 && st.ra <= 2.0 * PI + 1e-9);
        check(st.px >= 0.0 && st.px < 1e-5);
        check(memchr(st.name, '\0', sizeof st.name) != nullptr);
    } else {
        const struct orbit saved = earth;
        struct orbit ob;
        int rc = loadorbit(path(), entry, &ob, msg);
        earth = saved;
        if (rc < 0) return 0;
        const double v[] = {ob.epoch, ob.i, ob.W, ob.w, ob.a, ob.dm, ob.ecc, ob.M,
                            ob.equinox, ob.mag, ob.sdiam};
        for (double x : v) check(std::isfinite(x));
        check(ob.a > 0.0 && ob.ecc >= 0.0);
        check(memchr(ob.name, '\0', sizeof ob.name) != nullptr);
    }
    return 0;
}
