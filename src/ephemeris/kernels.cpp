// Further SPK kernels and the chain of segments from a body to the
// solar-system barycentre.
#include "ephemeris/kernels.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/constants.h"
#include "ephemeris/spk.h"

namespace {

// Keeps an ordered list of opened SPK files and uses it to place a body relative to the
// solar-system barycentre. Both chain walks begin at the body, look for a segment that has it as
// target, move on to that segment's centre and stop at id 0. Files are tried through nfiles and
// nthfile, so a kernel added later overrides earlier ones and the DE file. The list is shared
// state without a lock: add kernels first, then make the handles for other threads with
// kernel_dup, and clear only when those are finished with.
struct kernel {
    std::string path;
    spkfile *f;
};
// The further kernels, in the order they were added.
std::vector<kernel> kernels;

struct naifentry {
    int id;
    const char *name;
};

// The Sun, the planets and their barycentres, and the natural satellites
// that observers follow, with NAIF's ids.
const naifentry NAIF[] = {
    {0, "solar-system barycentre"}, {1, "Mercury barycentre"}, {2, "Venus barycentre"},
    {3, "Earth-Moon barycentre"}, {4, "Mars barycentre"}, {5, "Jupiter barycentre"},
    {6, "Saturn barycentre"}, {7, "Uranus barycentre"}, {8, "Neptune barycentre"},
    {9, "Pluto barycentre"}, {10, "Sun"},
    {199, "Mercury"}, {299, "Venus"}, {399, "Earth"}, {301, "Moon"},
    {499, "Mars"}, {401, "Phobos"}, {402, "Deimos"},
    {599, "Jupiter"}, {501, "Io"}, {502, "Europa"}, {503, "Ganymede"}, {504, "Callisto"},
    {505, "Amalthea"}, {506, "Himalia"}, {514, "Thebe"}, {516, "Metis"},
    {699, "Saturn"}, {601, "Mimas"}, {602, "Enceladus"}, {603, "Tethys"}, {604, "Dione"},
    {605, "Rhea"}, {606, "Titan"}, {607, "Hyperion"}, {608, "Iapetus"}, {609, "Phoebe"},
    {799, "Uranus"}, {701, "Ariel"}, {702, "Umbriel"}, {703, "Titania"}, {704, "Oberon"},
    {705, "Miranda"}, {899, "Neptune"}, {801, "Triton"}, {802, "Nereid"}, {808, "Proteus"},
    {999, "Pluto"}, {901, "Charon"}, {902, "Nix"}, {903, "Hydra"}, {904, "Kerberos"},
    {905, "Styx"},
};

// Lower-cases s and drops its whitespace, so " IO " becomes "io". The casts to unsigned char are
// needed because isspace and tolower are undefined for negative values other than EOF.
std::string folded(const char *s) {
    std::string k;
    for (; *s; s++)
        if (!isspace((unsigned char)*s)) k += (char)tolower((unsigned char)*s);
    return k;
}

// "Io (501)", or "body 2000001" for an id the table lacks.
std::string called(int id) {
    const char *n = naif_name(id);
    return n ? std::string(n) + " (" + std::to_string(id) + ")" : "body " + std::to_string(id);
}

// How many files are consulted: the kernels, then de when there is one.
int nfiles(const spkfile *de) { return (int)kernels.size() + (de ? 1 : 0); }

// The i-th file consulted (the latest kernel first, de last), through the
// handles own (in the order added) when given, and its name.
spkfile *nthfile(int i, spkfile *de, spkfile *const *own, const char **name) {
    const int n = (int)kernels.size();
    // Index n is reached only when de is given, since nfiles counts it only then.
    if (i == n) {
        *name = "the DE file";
        return de;
    }
    // With three kernels, i = 0, 1, 2 picks entries 2, 1, 0. The same index is used in own, which
    // must therefore match the list as it stands now.
    const kernel &k = kernels[(size_t)(n - 1 - i)];
    *name = k.path.c_str();
    return own ? own[n - 1 - i] : k.f;
}

// Hands rc back so that a caller can report and return in one statement. A longer text is cut to
// fit, and why is not touched when nwhy is 0.
int say(char *why, size_t nwhy, int rc, const std::string &s) {
    if (nwhy) snprintf(why, nwhy, "%s", s.c_str());
    return rc;
}

// The steps a chain may take before it is taken for a loop.
const int CHAINMAX = 16;

}  // namespace

int kernel_add(const char *path, char *why, size_t nwhy) {
    char r[300];
    spkfile *f = spkopen(path, r, sizeof r);
    if (!f) return say(why, nwhy, -1, std::string(path) + ": " + r);
    if (spkkind(f) != SPK_EPHEMERIS) {
        // The handle is not in the list yet, so kernel_clear would never close it.
        spkclose(f);
        return say(why, nwhy, -1, std::string(path) + ": a binary PCK (orientation) file, not an SPK ephemeris");
    }
    // Growing the vector may move its strings, so a pointer got earlier from kernel_path may no
    // longer hold.
    kernels.push_back({path, f});
    return 0;
}

int kernel_count(void) { return (int)kernels.size(); }

const char *kernel_path(int k) {
    return k >= 0 && k < kernel_count() ? kernels[(size_t)k].path.c_str() : nullptr;
}

spkfile *kernel_file(int k) { return k >= 0 && k < kernel_count() ? kernels[(size_t)k].f : nullptr; }

// Handles from kernel_dup share these files' descriptors, so they can no longer read once this has
// run.
void kernel_clear(void) {
    for (auto &k : kernels) spkclose(k.f);
    kernels.clear();
}

// Ids up to 10 (barycentres and the Sun) and those ending in 99 (planets) are passed over: "Moon"
// gives 301, but "Earth" (399) gives 0.
int naif_of(const char *name) {
    const std::string k = folded(name);
    for (const auto &e : NAIF)
        if (e.id > 10 && e.id % 100 != 99 && folded(e.name) == k) return e.id;
    return 0;
}

const char *naif_name(int id) {
    for (const auto &e : NAIF)
        if (e.id == id) return e.name;
    return nullptr;
}

// Follows the last segment for each id in the first file that holds one, ignoring dates, so
// kernel_state may take other links at a given date. Body 0 needs no step and succeeds.
int kernel_chain(const spkfile *de, int body, char *why, size_t nwhy) {
    int id = body;
    std::string path = called(body);
    for (int step = 0; step < CHAINMAX && id != 0; step++) {
        int centre = 0;
        bool found = false;
        for (int i = 0; i < nfiles(de); i++) {
            const char *name;
            const spkfile *f = nthfile(i, const_cast<spkfile *>(de), nullptr, &name);
            for (int k = spkcount(f) - 1; k >= 0 && !found; k--) {
                const spkseg *s = spksegment(f, k);
                if (s->target == id) {
                    centre = s->centre;
                    found = true;
                }
            }
            if (found) break;
        }
        if (!found)
            return say(why, nwhy, KERNEL_MISSING,
                       called(body) + " has no chain to the solar-system barycentre: " +
                           (id == body ? "no file holds it"
                                       : path + ", and no file holds " + called(id) +
                                             " relative to another body"));
        id = centre;
        // For Io this may grow to "Io (501) relative to Jupiter barycentre (5)"; it is used only
        // if a later link is missing.
        path += " relative to " + called(id);
    }
    // Still short of 0 after CHAINMAX steps, as when two bodies are each other's centre.
    if (id != 0)
        return say(why, nwhy, KERNEL_MISSING, called(body) + ": its chain of segments does not end at the solar-system barycentre");
    return KERNEL_OK;
}

std::vector<spkfile *> kernel_dup(void) {
    std::vector<spkfile *> v;
    for (const kernel &k : kernels) v.push_back(spkdup(k.f));
    return v;
}

int kernel_state(spkfile *de, spkfile *const *own, int body, double J, double p[3], double v[3],
                 char *why, size_t nwhy) {
    // Summed apart from p and v, so that a failure at a later link leaves the caller's arrays
    // untouched.
    double sp[3] = {0, 0, 0}, sv[3] = {0, 0, 0};
    int id = body;
    for (int step = 0; step < CHAINMAX && id != 0; step++) {
        spkfile *file = nullptr;
        const char *name = nullptr;
        int k = -1;
        for (int i = 0; i < nfiles(de) && !file; i++) {
            spkfile *f = nthfile(i, de, own, &name);
            // Any centre will do, as the segment found decides the next id. A newer kernel that
            // does not cover J is passed over for an older one that does.
            k = spkfind(f, id, SPKANY, J);
            if (k >= 0) file = f;
        }
        if (!file) {
            for (int i = 0; i < nfiles(de); i++) {
                const char *fname;
                const spkfile *f = nthfile(i, de, own, &fname);
                double J0, J1;
                // A file that holds the body at other dates makes this a matter of coverage, not
                // of a missing link.
                if (spkspan(f, id, SPKANY, &J0, &J1) == 0) {
                    char buf[200];
                    snprintf(buf, sizeof buf, " is not covered at JD %.4f (%s holds it from JD %.4f to %.4f)",
                             J, fname, J0, J1);
                    return say(why, nwhy, KERNEL_OUTSIDE, called(id) + buf);
                }
            }
            char w[400];
            kernel_chain(de, body, w, sizeof w);
            return say(why, nwhy, KERNEL_MISSING, w);
        }
        const spkseg *s = spksegment(file, k);
        // The link as the messages name it, made only for them.
        auto link = [&] { return called(id) + " relative to " + called(s->centre) + " in " + name; };
        // Links are added component by component without rotation, so they must all share the same
        // axes.
        if (s->frame != 1) {
            return say(why, nwhy, KERNEL_UNREAD,
                       link() + " is in frame " + std::to_string(s->frame) +
                           "; only segments of the J2000 frame (1) are read");
        }
        double lp[3], lv[3];
        // Dividing by au turns the segment's kilometres into AU, and the rates come out per day.
        const int rc = spkeval(file, k, J, au, lp, lv);
        if (rc == SPK_TYPE)
            return say(why, nwhy, KERNEL_UNREAD,
                       link() + " is a segment of type " + std::to_string(s->type) +
                           "; only types 2 and 3 are read");
        if (rc != SPK_OK)
            return say(why, nwhy, KERNEL_READ, link() + ": " + spkwhy(file));
        // Io relative to Jupiter's barycentre plus that barycentre relative to 0 gives Io relative
        // to 0.
        for (int i = 0; i < 3; i++) {
            sp[i] += lp[i];
            sv[i] += lv[i];
        }
        id = s->centre;
    }
    if (id != 0)
        return say(why, nwhy, KERNEL_MISSING, called(body) + ": its chain of segments does not end at the solar-system barycentre");
    for (int i = 0; i < 3; i++) {
        p[i] = sp[i];
        v[i] = sv[i];
    }
    return KERNEL_OK;
}
