// Rows of a whole catalogue.  Each date is one instant for every entry: the
// entries are cut into blocks, a block's rows are formatted by the threads
// (each takes the next chunk of entries) into buffers that are written in
// catalogue order, so the output does not depend on the number of threads.
#include "console/catrun.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "console/kfiles.h"
#include "console/orl200.h"
#include "console/physgeom.h"
#include "console/table.h"
#include "console/tabrun.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "reduction/context.h"
#include "reduction/evaluate.h"
#include "topocentric/trnsit.h"
#include "time/deltat.h"

namespace {

const size_t CHUNK = 64;      // entries a thread takes at a time
const size_t BLOCK = 16384;   // entries whose rows are held before writing


// The entry's name without the record's padding.
std::string trimmed(const char *s, size_t n) {
    size_t len = strnlen(s, n);
    size_t a = 0;
    while (a < len && s[a] == ' ') a++;
    while (len > a && s[len - 1] == ' ') len--;
    return std::string(s + a, len - a);
}

struct job {
    const struct orlopts *o;
    const std::vector<catentry> *entries;
    bool stars;
    bool events;
    instant when;   // the date's instant
    site where;
    timescale ts;
    bool constellation;  // the columns ask for it
    bool physical;       // the columns ask for the physical ephemeris
    char time[32];       // the date as the time column writes it
};

// A refused entry's row: the date, the line and why.
void refusedrow(const job &J, const catentry &e, const std::string &name, const char *why,
                struct tabrow *r) {
    clearrow(r);
    setnum(&r->jd, J.when.jd);
    setstr(r->time, sizeof r->time, J.time);
    setstr(r->scale, sizeof r->scale, scalename(J.ts.jdflag));
    setstr(r->object, sizeof r->object, name.c_str());
    setstr(r->name, sizeof r->name, name.c_str());
    setnum(&r->line, e.line);
    setstr(r->status, sizeof r->status, why);
}

// The row of entry e at the date's context c (read through rd).  False for
// a refused entry (status says why).
bool entryrow(const job &J, const context &c, dereader &rd, const catentry &e, struct tabrow *r) {
    std::string name = J.stars ? trimmed(e.st.name, sizeof e.st.name)
                               : trimmed(e.orb.name, sizeof e.orb.name);
    if (!e.ok) {
        refusedrow(J, e, "", e.why.c_str(), r);
        return false;
    }
    struct target tg = {J.stars ? TARGET_STAR : TARGET_ORBIT, J.stars ? nullptr : &e.orb,
                        J.stars ? &e.st : nullptr};
    struct place pl;
    observe(c, tg, &pl);
    struct physrow ph{};
    if (J.physical && placeok(&pl)) physcompute(c, tg, pl, &ph);
    struct events evs;
    bool ok = placeok(&pl) != 0;
    if (ok && J.events) {
        events_from(evalsetup{&tg, J.where, J.ts, &rd, false}, J.when.jd, J.when.ut, &pl, &evs);
        ok = eventsok(&evs) != 0;
    }
    if (!ok) {
        refusedrow(J, e, name, "no place or events could be computed for this date", r);
        return false;
    }
    fillrow(r, name.c_str(), &pl, J.events ? &evs : nullptr, J.time, J.constellation);
    if (J.physical) fillphys(r, &tg, &ph);
    setstr(r->name, sizeof r->name, name.c_str());
    setnum(&r->line, e.line);
    setstr(r->status, sizeof r->status, "ok");
    return true;
}

// Rows of entries [a, b) into text, through the thread's reader rd; counts
// the refused ones.
void rows(const job &J, dereader &rd, size_t a, size_t b, std::string *text, long *refused) {
    char *buf = nullptr;
    size_t len = 0;
    FILE *m = open_memstream(&buf, &len);
    if (!m) throw std::bad_alloc();
    try {
        const context c = make_context(J.when, J.where, rd);
        for (size_t i = a; i < b; i++) {
            struct tabrow r;
            if (!entryrow(J, c, rd, (*J.entries)[i], &r)) ++*refused;
            writerow(m, J.o->format, &r, J.o->cols, J.o->ncols);
        }
    } catch (...) {  // a file that cannot serve the date: the buffer freed, the error passed on
        fclose(m);
        free(buf);
        throw;
    }
    fclose(m);
    text->assign(buf, len);
    free(buf);
}

}  // namespace

int catrun(const struct orlopts *o, FILE *out, char *msg, size_t msglen) {
    const char *file = o->has_catalogue ? o->catalogue : (o->has_star ? starnam : orbnam);
    std::vector<catentry> entries;
    const bool stars = o->has_star;
    int nthreads = o->has_threads ? o->threads : (int)std::thread::hardware_concurrency();
    if (nthreads < 1) nthreads = 1;
    if ((stars ? loadstars(file, &entries, nthreads) : loadorbits(file, &entries, nthreads)) != 0) {
        snprintf(msg, msglen, "orl430: catalogue %s: %s", file, strerror(errno));
        return 1;
    }
    const timescale ts = {jdflag, dtgiven};
    job J = {o, &entries, stars, cols_need_events(o->cols, o->ncols), instant{}, config_site(), ts,
             cols_want(o->cols, o->ncols, "constellation"), cols_need_physical(o->cols, o->ncols), ""};

    if (writehead(out, o->format, o->cols, o->ncols) != 0) return -1;
    const double jd0 = optjd(&o->start);
    // Each thread reads the ephemeris through its own reader (its own cache).
    dereader &main = deopen(make_instant(jd0, ts).tdt);
    dereaders readers(main, nthreads - 1);

    long refused = 0;
    for (int d = 0; d < o->count; d++) {
        JD = jd0 + (double)d * o->step;
        J.when = make_instant(JD, ts);
        if (isotime(JD, J.time, sizeof J.time) != 0) J.time[0] = '\0';
        for (size_t b0 = 0; b0 < entries.size(); b0 += BLOCK) {
            const size_t b1 = std::min(entries.size(), b0 + BLOCK);
            const size_t nchunks = (b1 - b0 + CHUNK - 1) / CHUNK;
            std::vector<std::string> text(nchunks);
            std::vector<long> bad(nchunks, 0);
            std::vector<std::exception_ptr> fault(nchunks);
            std::atomic<size_t> next(0);
            auto work = [&](dereader *rd) {
                for (size_t c; (c = next++) < nchunks;) {
                    try {
                        rows(J, *rd, b0 + c * CHUNK, std::min(b1, b0 + (c + 1) * CHUNK), &text[c],
                             &bad[c]);
                    } catch (...) {
                        fault[c] = std::current_exception();
                    }
                }
            };
            std::vector<std::thread> pool;
            for (size_t t = 0; t < readers.v.size() && t + 1 < nchunks; t++)
                pool.emplace_back(work, &readers.v[t]);
            work(&main);
            for (auto &t : pool) t.join();
            // The first failure in catalogue order is the run's.
            for (auto &f : fault)
                if (f) std::rethrow_exception(f);
            for (size_t c = 0; c < nchunks; c++) {
                if (fwrite(text[c].data(), 1, text[c].size(), out) != text[c].size()) return -1;
                refused += bad[c];
            }
        }
    }
    return refused ? CATRUN_REFUSED : 0;
}
