// The file check: the segments of a DE or lunar orientation file and the
// program's objects it serves, judged as the run judges the file.
#include "console/checkeph.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "console/paths.h"
#include "console/table.h"
#include "ephemeris/kernels.h"
#include "ephemeris/spk.h"

namespace {

constexpr double JD2000 = 2451545.0;
constexpr double DAYSEC = 86400.0;

struct naifname {
    int id;
    const char *name;
};

// Reference frames of the segments.
const naifname framenames[] = {
    {1, "J2000"}, {2, "B1950"}, {17, "ECLIPJ2000"},
};

// The pairs every object needs: the Sun and the Earth-Moon barycentre from
// the solar-system barycentre, the Moon and the Earth from the Earth-Moon
// barycentre.
const int common[4][2] = {{10, 0}, {3, 0}, {301, 3}, {399, 3}};

// The planets: name and the pair each needs besides the common ones.
struct planet {
    const char *name;
    int target;
};
const planet planets[] = {
    {"Mercury", 1}, {"Venus", 2},  {"Mars", 4},    {"Jupiter", 5},
    {"Saturn", 6},  {"Uranus", 7}, {"Neptune", 8}, {"Pluto", 9},
};

// Every pair a run reads from the DE file: the planets' and the common
// ones, and the inner planets' bodies relative to their barycentres.
const int used[12][2] = {
    {1, 0}, {2, 0}, {3, 0}, {4, 0},    {5, 0},    {6, 0},   {7, 0},
    {8, 0}, {9, 0}, {10, 0}, {301, 3}, {399, 3},
};

const char *framename(int id) {
    for (const auto &f : framenames)
        if (f.id == id) return f.name;
    return "frame";
}

// A Julian date as "YYYY-MM-DD", with the time of day when it is not 0h.
std::string calday(double jd) {
    char buf[40];
    if (isotime(jd, buf, sizeof buf) != 0) {
        snprintf(buf, sizeof buf, "JD %.1f", jd);
        return buf;
    }
    std::string s = buf;
    const size_t t = s.find('T');
    if (s.compare(t, std::string::npos, "T00:00:00.000") == 0) return s.substr(0, t);
    return s.substr(0, t + 6);  // to the minute
}

double etjd(double et) { return JD2000 + et / DAYSEC; }

// One line per segment, under a header.
void listsegs(const spkfile *f, FILE *out) {
    const bool pck = spkkind(f) == SPK_ORIENTATION;
    fprintf(out, "%4s  %-28s %-28s %4s  %-16s %-16s %6s %8s\n", "seg",
            pck ? "body" : "target", pck ? "frame" : "centre", "type", "from", "to",
            "days", "records");
    for (int k = 0; k < spkcount(f); k++) {
        const spkseg *s = spksegment(f, k);
        char target[64], centre[64], days[32], recs[32];
        snprintf(target, sizeof target, "%d %s", s->target, naifbody(s->target));
        if (pck)
            snprintf(centre, sizeof centre, "%d %s", s->frame, framename(s->frame));
        else
            snprintf(centre, sizeof centre, "%d %s", s->centre, naifbody(s->centre));
        if (s->nrec > 0) {
            snprintf(days, sizeof days, "%g", s->intlen / DAYSEC);
            snprintf(recs, sizeof recs, "%d", s->nrec);
        } else {
            strcpy(days, "-");
            strcpy(recs, "-");
        }
        fprintf(out, "%4d  %-28s %-28s %4d  %-16s %-16s %6s %8s\n", k + 1, target, centre,
                s->type, calday(etjd(s->et0)).c_str(), calday(etjd(s->et1)).c_str(), days,
                recs);
    }
}

// Narrows [*J0, *J1] to the span of the pair.
void narrow(const spkfile *f, int target, int centre, double *J0, double *J1) {
    double a, b;
    if (spkspan(f, target, centre, &a, &b) != 0) return;
    if (a > *J0) *J0 = a;
    if (b < *J1) *J1 = b;
}

// True when the file holds a body that the DE file is never asked for:
// then it is a further kernel (satellites, small bodies).
bool furtherkernel(const spkfile *f) {
    for (int k = 0; k < spkcount(f); k++) {
        const int t = spksegment(f, k)->target;
        if (!(t >= 1 && t <= 10) && t != 199 && t != 299 && t != 301 && t != 399) return true;
    }
    return false;
}

// The verdict on a further kernel: its bodies, what each is relative to,
// and over which dates; a body of a type that is not read is said so.
int judgekernel(const spkfile *f, const char *path, FILE *out, FILE *err) {
    std::string served;
    int nread = 0;
    std::vector<int> seen;
    for (int k = 0; k < spkcount(f); k++) {
        const spkseg *s = spksegment(f, k);
        bool done = false;
        for (int t : seen) done = done || t == s->target;
        if (done) continue;
        seen.push_back(s->target);
        double J0, J1;
        spkspan(f, s->target, SPKANY, &J0, &J1);
        served += served.empty() ? "" : "; ";
        served += std::to_string(s->target) + " " + naifbody(s->target) + " relative to " +
                  std::to_string(s->centre) + " " + naifbody(s->centre);
        const int u = spkunsupported(f, s->target, SPKANY);
        if (u >= 0) {
            served += " in a segment of type " + std::to_string(spksegment(f, u)->type) +
                      ", which is not read";
        } else {
            served += " from " + calday(J0) + " to " + calday(J1);
            nread++;
        }
    }
    if (nread == 0) {
        fprintf(err, "orl430: %s refused: no segment of a type that is read (2 or 3): %s\n", path,
                served.c_str());
        return 1;
    }
    fprintf(out, "Usable as a further kernel (--kernel), beside the DE file: %s.\n", served.c_str());
    return 0;
}

// The verdict on an SPK file; 0 usable, 1 refused with the reason on err.
int judgespk(const spkfile *f, const char *path, FILE *out, FILE *err) {
    if (furtherkernel(f) && !spkhas(f, 10, 0)) return judgekernel(f, path, out, err);
    for (const auto &p : common) {
        if (!spkhas(f, p[0], p[1])) {
            fprintf(err, "orl430: %s refused: no segment of target %d (%s) relative to centre "
                    "%d (%s), which every object needs\n", path, p[0], naifbody(p[0]), p[1],
                    naifbody(p[1]));
            return 1;
        }
    }
    for (const auto &p : used) {
        const int k = spkunsupported(f, p[0], p[1]);
        if (k >= 0) {
            fprintf(err, "orl430: %s refused: segment %d (target %d, %s, relative to %d) is of "
                    "type %d; only types 2 and 3 are read\n", path, k + 1, p[0], naifbody(p[0]),
                    p[1], spksegment(f, k)->type);
            return 1;
        }
    }
    double J0 = -1e300, J1 = 1e300;
    for (const auto &p : common) narrow(f, p[0], p[1], &J0, &J1);
    std::string served = "the Sun, the Moon, the Earth", lacking;
    int nlack = 0;
    for (const auto &p : planets) {
        if (spkhas(f, p.target, 0)) {
            served += std::string(", ") + p.name;
            narrow(f, p.target, 0, &J0, &J1);
        } else {
            if (nlack++) lacking += ", ";
            lacking += std::string(p.name) + " (no segment of target " +
                       std::to_string(p.target) + " relative to 0)";
        }
    }
    if (!(J0 <= J1)) {
        fprintf(err, "orl430: %s refused: its segments share no date, so no object can be "
                "computed on any date\n", path);
        return 1;
    }
    const std::string when = "from " + calday(J0) + " to " + calday(J1);
    if (nlack == 0)
        fprintf(out, "Usable: serves every object of the program %s (%s); the librations come "
                "from the lunar orientation file.\n", when.c_str(), served.c_str());
    else
        fprintf(out, "Usable: serves %s %s; cannot serve %s; the librations come from the "
                "lunar orientation file.\n", served.c_str(), when.c_str(), lacking.c_str());
    return 0;
}

// The verdict on a lunar orientation file.
int judgepck(const spkfile *f, const char *path, FILE *out, FILE *err) {
    const int k = spkunsupported(f, SPKANY, SPKANY);
    if (k >= 0) {
        fprintf(err, "orl430: %s refused: segment %d is of type %d; only types 2 and 3 are "
                "read\n", path, k + 1, spksegment(f, k)->type);
        return 1;
    }
    double J0, J1;
    spkspan(f, SPKANY, SPKANY, &J0, &J1);
    fprintf(out, "Usable as the lunar orientation file: serves the librations from %s to %s; "
            "the Sun, the Moon, the planets and the Earth come from the DE file.\n",
            calday(J0).c_str(), calday(J1).c_str());
    return 0;
}

}  // namespace

const char *naifbody(int id) {
    if (const char *n = naif_name(id)) return n;
    if (id >= 31000 && id < 31100) return "lunar frame";
    return "body";
}

// The name is found as a run finds it: without a directory in the working directory, then the
// data directories. One line per segment: target and centre by number and name, type, span as
// calendar dates, days per record, records.
int checkeph(const char *name, FILE *out, FILE *err) {
    char path[4096];
    finddata(name, path, sizeof path);
    int notregular;
    FILE *probe = openregular(path, &notregular);
    if (!probe) {
        if (notregular)
            fprintf(err, "orl430: %s refused: not a regular file\n", path);
        else
            fprintf(err, "orl430: %s: %s\n", path, strerror(errno));
        return 1;
    }
    fclose(probe);
    char why[400];
    spkfile *f = spkopen(path, why, sizeof why);
    if (!f) {
        fprintf(err, "orl430: %s refused: %s\n", path, why);
        return 1;
    }
    const bool pck = spkkind(f) == SPK_ORIENTATION;
    fprintf(out, "%s: %s, %d segment%s\n", path,
            pck ? "binary PCK (lunar orientation) file" : "SPK ephemeris", spkcount(f),
            spkcount(f) == 1 ? "" : "s");
    listsegs(f, out);
    const int rc = pck ? judgepck(f, path, out, err) : judgespk(f, path, out, err);
    spkclose(f);
    return rc;
}
