// Reductions on several threads at once give, value for value, the serial
// results: every body kind, several instants, sites and time scales, each
// thread reading the ephemeris through its own reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "console/orl200.h"
#include "core/constants.h"
#include "core/records.h"
#include "core/site.h"
#include "core/state.h"
#include "ephemeris/kepjpl.h"
#include "reduction/context.h"
#include "reduction/evaluate.h"
#include "support/harness.h"
#include "topocentric/trnsit.h"

namespace {

// A Keplerian orbit (Ceres-like) and two stars, one of them of B1950, which
// each reduction converts without changing the record.
const orbit ceres = {"Ceres", 2451545.0, 10.58, 80.39, 73.6, 2.766, 0, 0.0785, 6.75,
                     2451545.0, 3.34, 0.0, 0};
const star vega = {"Vega", J2000, 4.873565, 0.676903, 0.1289 * STR, 9.7e-5, 1.39e-4, -13.9,
                   0.03};
const star b1950 = {"b1950", B1950, 1.2, -0.4, 0.02 * STR, 0.3 * STR, -0.2 * STR, 20.0, 4.0};

struct Job {
    target tg;
    double jd;
    site where;
    timescale ts;
};

// The reduction of one job and its events search, through reader r.
struct Result {
    place pl;
    events ev;
};

Result run(const Job &j, dereader &r) {
    Result out;
    const context c = make_context(make_instant(j.jd, j.ts), j.where, r);
    observe(c, j.tg, &out.pl);
    evalsetup es = {&j.tg, j.where, j.ts, &r, false};
    evaluator ev = {evalat, &es, horizon_of(&j.tg), j.where.glat};
    iter_trnsit(&ev, c.t.ut, &out.ev);
    return out;
}

// Every double of the results, in one list.
std::vector<double> values(const Result &x) {
    const place &p = x.pl;
    const topoplace &t = p.topo;
    std::vector<double> v = {p.tdt, p.ut, p.lightdist, p.lighttime, p.dradt, p.ddecdt, p.geodist,
                             p.ecl_lon, p.ecl_lat, p.elongation, p.magnitude, p.illuminated,
                             p.truedist, p.diameter, p.semidiameter, p.parallax, p.phase_deg,
                             p.lambda_deg, p.ecl_rad[0], p.ecl_rad[1], double(p.kind),
                             double(p.fk5), t.ut, t.last, t.lha, t.dec, t.azimuth, t.elevation,
                             t.refracted_elevation, t.ra, t.decl, t.aberr_dra, t.aberr_ddec,
                             double(t.parallax), t.ra_unrefracted, t.dec_unrefracted,
                             t.refraction, t.refr_dra, t.refr_ddec, x.ev.t_trnsit, x.ev.t_rise,
                             x.ev.t_set, x.ev.elevation_trnsit, double(x.ev.found),
                             double(x.ev.warning), x.ev.tdt_last};
    const double *vecs[] = {p.astrom, p.appj2000, p.apparent, p.geo, p.helio, p.earth_helio,
                            p.earth_bary, p.ecl_date, p.lt_from, p.lt_to, p.astrom_u, p.defl,
                            p.defl_dp, p.aberr_from, p.aberr_to, p.nut_from, p.nut_to,
                            t.px_geo, t.px_site};
    for (const double *a : vecs) v.insert(v.end(), a, a + 3);
    return v;
}

// Equal bit for bit (NaN equal to the same NaN).
bool same(const std::vector<double> &a, const std::vector<double> &b, size_t *at) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (memcmp(&a[i], &b[i], sizeof(double)) != 0) {
            *at = i;
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(Threads, ReductionsOnSeveralThreadsGiveTheSerialValues) {
    quiet_reductions();
    dereader &main = deopen(2451545.0);
    const site sites[] = {make_site(-71.13, 42.17, 41.98, 0.9985, 20.0, 1013.0),
                          make_site(13.4, 52.5, 52.3, 0.9984, -5.0, 990.0),
                          make_site(151.2, -33.9, -33.7, 0.9987, 25.0, 1020.0)};
    const timescale scales[] = {{0, 0.0}, {1, 0.0}, {2, 69.184}};
    std::vector<target> bodies = {{TARGET_SUN, nullptr, nullptr},
                                  {TARGET_MOON, nullptr, nullptr},
                                  {TARGET_ORBIT, &mars, nullptr},
                                  {TARGET_ORBIT, &jupiter, nullptr},
                                  {TARGET_ORBIT, &mercury, nullptr},
                                  {TARGET_ORBIT, &ceres, nullptr},
                                  {TARGET_STAR, nullptr, &vega},
                                  {TARGET_STAR, nullptr, &b1950}};
    std::vector<Job> jobs;
    for (size_t b = 0; b < bodies.size(); b++)
        for (int k = 0; k < 12; k++)
            jobs.push_back({bodies[b], 2440000.5 + 1731.37 * k + 0.11 * b, sites[(b + k) % 3],
                            scales[k % 3]});

    std::vector<Result> serial;
    for (const Job &j : jobs) serial.push_back(run(j, main));

    // Each thread takes every fourth job, from the end backwards, so that
    // the threads are at different bodies and instants at the same time.
    const int N = 4;
    std::vector<Result> parallel(jobs.size());
    std::vector<std::thread> threads;
    for (int t = 0; t < N; t++) {
        threads.emplace_back([&, t] {
            dereader mine = dereader_copy(main);
            for (size_t i = jobs.size(); i-- > 0;)
                if (int(i % N) == t) parallel[i] = run(jobs[i], mine);
            dereader_free(mine);
        });
    }
    for (std::thread &t : threads) t.join();

    for (size_t i = 0; i < jobs.size(); i++) {
        size_t at = 0;
        EXPECT_TRUE(same(values(serial[i]), values(parallel[i]), &at))
            << "job " << i << " (kind " << jobs[i].tg.kind << ", JD " << jobs[i].jd
            << "), value " << at;
        EXPECT_EQ(serial[i].pl.kind, parallel[i].pl.kind);
    }
    // The star of B1950 was reduced from its conversion, its record untouched.
    EXPECT_EQ(b1950.epoch, B1950);
    EXPECT_EQ(serial[bodies.size() * 12 - 1].pl.fk5, 1);
}

// Two instants and two bodies interleaved on one reader: the Sun's place
// does not depend on what was reduced before it.
TEST(Threads, InterleavedReductionsLeaveNoState) {
    quiet_reductions();
    dereader &r = deopen(2451545.0);
    const site s = make_site(-71.13, 42.17, 41.98, 0.9985, 20.0, 1013.0);
    const timescale ts = {2, 0.0};
    const Job sun = {{TARGET_SUN, nullptr, nullptr}, 2455000.3, s, ts};
    const Job marsjob = {{TARGET_ORBIT, &mars, nullptr}, 2461000.8, s, ts};
    const Job moon = {{TARGET_MOON, nullptr, nullptr}, 2447000.1, s, ts};
    const std::vector<double> a = values(run(sun, r));
    run(marsjob, r);
    run(moon, r);
    const std::vector<double> b = values(run(sun, r));
    size_t at = 0;
    EXPECT_TRUE(same(a, b, &at)) << "value " << at;
}

// The event search's lean evaluation gives, bit for bit, the values the
// search reads from the full one.
TEST(Threads, LeanEvaluationKeepsWhatTheSearchReads) {
    quiet_reductions();
    dereader &r = deopen(2451545.0);
    const site s = make_site(13.4, 52.5, 52.3, 0.9984, -5.0, 990.0);
    const target bodies[] = {{TARGET_SUN, nullptr, nullptr},
                             {TARGET_MOON, nullptr, nullptr},
                             {TARGET_ORBIT, &mars, nullptr},
                             {TARGET_ORBIT, &ceres, nullptr},
                             {TARGET_STAR, nullptr, &b1950}};
    for (const target &tg : bodies) {
        for (int k = 0; k < 6; k++) {
            const double jd = 2444000.5 + 2345.67 * k;
            SCOPED_TRACE(testing::Message() << "kind " << tg.kind << " JD " << jd);
            context c = make_context(make_instant(jd, timescale{2, 0.0}), s, r);
            place full, lean;
            observe(c, tg, &full);
            c.lean = true;
            observe(c, tg, &lean);
            const double a[] = {full.apparent[0], full.apparent[1], full.apparent[2], full.dradt,
                                full.ddecdt, full.geodist, full.topo.ut, full.topo.lha,
                                full.topo.dec, full.topo.elevation, full.topo.azimuth};
            const double b[] = {lean.apparent[0], lean.apparent[1], lean.apparent[2], lean.dradt,
                                lean.ddecdt, lean.geodist, lean.topo.ut, lean.topo.lha,
                                lean.topo.dec, lean.topo.elevation, lean.topo.azimuth};
            for (size_t i = 0; i < sizeof a / sizeof a[0]; i++)
                EXPECT_EQ(memcmp(&a[i], &b[i], sizeof a[i]), 0) << "value " << i;
            EXPECT_TRUE(std::isnan(lean.topo.refracted_elevation));
            // The search's evaluation through evalat: for the Moon without the
            // Earth's state, the same values again.
            evalsetup es = {&tg, s, timescale{2, 0.0}, &r, true};
            place viaeval;
            evalat(&es, jd, &viaeval);
            const double e[] = {viaeval.apparent[0], viaeval.apparent[1], viaeval.apparent[2],
                                viaeval.dradt, viaeval.ddecdt, viaeval.geodist, viaeval.topo.ut,
                                viaeval.topo.lha, viaeval.topo.dec, viaeval.topo.elevation,
                                viaeval.topo.azimuth};
            for (size_t i = 0; i < sizeof a / sizeof a[0]; i++)
                EXPECT_EQ(memcmp(&a[i], &e[i], sizeof a[i]), 0) << "evalat, value " << i;
        }
    }
}
