// Lunar orientation angles (phi, theta, psi) from a binary PCK file of
// Chebyshev segments, such as JPL's moon_pa_de430_1550-2650.bpc, read
// through its DAF directory (spk.h): the last segment in the file that
// covers a date serves it.
//
// The file is opened on the first request and kept open; a failed open or
// a bad file is tried again on the next request, and a change of lpfile
// opens the new file.
#include "ephemeris/lunpck.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "ephemeris/spk.h"

char lpfile[128] = "moon_pa_de430_1550-2650.bpc";

namespace {

__attribute__((format(printf, 1, 2))) void say(const char *fmt, ...);

spkfile *lpf = nullptr;  // the open file, null when none
std::string lpname;      // its name
char lpwhy[600] = "";    // why the latest request failed

// Opens lpfile.  Returns 0, or a negative value after printing the reason.
int lpopen() {
    spkclose(lpf);
    lpf = nullptr;
    lpname.clear();
    const int fd = open(lpfile, O_RDONLY | O_NONBLOCK);  // no wait on a FIFO
    if (fd < 0) {
        say("Can't open lunar orientation file <%s>", lpfile);
        return -1;
    }
    close(fd);
    char why[300];
    spkfile *f = spkopen(lpfile, why, sizeof why);
    if (!f) {
        say("Lunar orientation file <%s>: %s", lpfile, why);
        return -2;
    }
    if (spkkind(f) != SPK_ORIENTATION) {
        say("Lunar orientation file <%s>: not a binary PCK (DAF/PCK) file", lpfile);
        spkclose(f);
        return -2;
    }
    lpf = f;
    lpname = lpfile;
    return 0;
}

void say(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(lpwhy, sizeof lpwhy, fmt, ap);
    va_end(ap);
}

}  // namespace

const char *lunwhy(void) { return lpwhy; }

int lunpck(double J, double p[], double v[]) {
    lpwhy[0] = '\0';
    if (!lpf || lpname != lpfile) {
        const int rc = lpopen();
        if (rc < 0) return rc;
    }
    const int k = spkfind(lpf, SPKANY, SPKANY, J);
    if (k < 0) {
        say("Lunar orientation file <%s>: JD %.8f is outside its segments", lpname.c_str(),
               J);
        return -3;
    }
    switch (spkeval(lpf, k, J, 1.0, p, v)) {
    case SPK_OK:
        return 0;
    case SPK_TYPE:
        say("Lunar orientation file <%s>: segment of type %d, not Chebyshev (type 2 or 3)",
               lpname.c_str(), spksegment(lpf, k)->type);
        return -2;
    case SPK_READ:
        say("Lunar orientation file <%s>: %s", lpname.c_str(), spkwhy(lpf));
        return -1;
    case SPK_CORRUPT:
        say("Lunar orientation file <%s>: %s", lpname.c_str(), spkwhy(lpf));
        return -2;
    default:
        say("Lunar orientation file <%s>: bad record in segment %d", lpname.c_str(), k + 1);
        return -2;
    }
}
