// The visibility chart parsed as XML by Python's xml.etree (the test is
// skipped without /usr/bin/python3): the curve, the bands, the horizon and the
// transits mapped back to hours and degrees through the chart's own tick
// marks give the values the chart was drawn from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "console/chart.h"

namespace {

// Prints one item to a line, a tag first and its values after it, which draw_and_read splits
// again. The day line comes before the contents of its group, so the lines that follow belong to
// that panel. Commas inside the points become spaces so that stream extraction can read the pairs.
const char *const READER = R"(
import sys
import xml.etree.ElementTree as ET
S = '{http://www.w3.org/2000/svg}'
root = ET.parse(sys.argv[1]).getroot()
print('root', root.tag == S + 'svg')
print('doctitle', root.find(S + 'title').text)
for t in root.findall(S + 'text'):
    print('text', t.get('class'), t.text)
for g in root.findall(S + 'g'):
    if g.get('class') == 'legend':
        print('legend', '|'.join(t.text for t in g.iter(S + 'text')))
    if g.get('class') != 'day':
        continue
    print('day', g.get('id'))
    for e in g.iter():
        c = e.get('class') or ''
        if c == 'date':
            print('date', e.text)
        elif c == 'ytick':
            print('ytick', e.find(S + 'line').get('y1'), e.find(S + 'text').text)
        elif c == 'xtick':
            print('xtick', e.find(S + 'line').get('x1'), e.find(S + 'text').text)
        elif c == 'altitude':
            for p in e.get('points').split():
                print('point', p.replace(',', ' '))
        elif c.startswith('sky-'):
            print('band', c, e.get('x'), e.get('width'))
        elif c == 'horizon':
            print('horizon', e.get('y1'))
        elif c == 'transit':
            k = e.find(S + 'circle')
            print('transit', k.get('cx'), k.get('cy'))
)";

// A mark as drawn: its pixel position along the axis and the text beside it. The tests turn the
// text, or the hours they gave, into the value at that pixel.
struct Tick {
    double at;
    std::string label;
};

// Positions are raw pixels until a test maps them back. A band holds its class and then x and
// width, not two edges. The horizon starts as NAN so that a chart without that line fails the
// comparison instead of passing with 0.
struct Panel {
    std::string id, date;
    std::vector<Tick> yticks, xticks;
    std::vector<std::pair<double, double>> points, transits;
    std::vector<std::pair<std::string, std::pair<double, double>>> bands;
    double horizon = NAN;
};

// ok stays false unless the reader reports an svg root in the SVG namespace.
struct Parsed {
    bool ok = false;
    std::string title, legend;
    std::vector<std::string> texts;
    std::vector<Panel> panels;
};

// Looks for the executable first and then tries the import, since an interpreter may be there
// without a working xml.etree.
bool have_python() {
    return access("/usr/bin/python3", X_OK) == 0 &&
           std::system("/usr/bin/python3 -c 'import xml.etree.ElementTree' 2>/dev/null") == 0;
}

// mkstemp overwrites the six X characters in place, which is why the name is a writable array, and
// creates the file. The rename then adds the suffix. The caller has to remove the file.
std::string temp_path(const char *suffix) {
    char name[] = "/tmp/orlchartXXXXXX";
    int fd = mkstemp(name);
    close(fd);
    std::string path = std::string(name) + suffix;
    std::rename(name, path.c_str());
    return path;
}

// Writes the chart, runs the reader on it and collects what it printed.
Parsed draw_and_read(const chartsheet &c) {
    Parsed r;
    std::string svg = temp_path(".svg"), py = temp_path(".py");
    FILE *fp = std::fopen(svg.c_str(), "w");
    EXPECT_EQ(chart_svg(fp, &c), 0);
    std::fclose(fp);
    fp = std::fopen(py.c_str(), "w");
    std::fputs(READER, fp);
    std::fclose(fp);
    std::string cmd = "/usr/bin/python3 " + py + " " + svg;
    // The pipe is drained to its end before pclose waits for the interpreter and returns its
    // status. A parse error raises an exception in the script, so Python ends with a nonzero
    // status and the check below fails.
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int status = pclose(p);
    std::remove(svg.c_str());
    std::remove(py.c_str());
    EXPECT_EQ(status, 0) << "the chart is not well-formed XML";
    std::istringstream ss(out);
    std::string line;
    while (std::getline(ss, line)) {
        std::istringstream ls(line);
        std::string tag, rest;
        ls >> tag;
        // Skips the blanks after the tag and keeps the rest whole, because titles and legends
        // contain spaces. The numeric tags read the same text again through rs.
        std::getline(ls >> std::ws, rest);
        std::istringstream rs(rest);
        if (tag == "root") r.ok = rest == "True";
        else if (tag == "doctitle") r.title = rest;
        else if (tag == "text") r.texts.push_back(rest);
        else if (tag == "legend") r.legend = rest;
        else if (tag == "day") {
            // Opens a new panel, which receives the lines up to the next day tag.
            r.panels.emplace_back();
            r.panels.back().id = rest;
        }
        if (r.panels.empty()) continue;  // the lines before the first panel
        Panel &pa = r.panels.back();
        double a, b;
        std::string s;
        if (tag == "date") pa.date = rest;
        else if (tag == "ytick" && rs >> a >> s) pa.yticks.push_back({a, s});
        else if (tag == "xtick" && rs >> a >> s) pa.xticks.push_back({a, s});
        else if (tag == "point" && rs >> a >> b) pa.points.push_back({a, b});
        else if (tag == "transit" && rs >> a >> b) pa.transits.push_back({a, b});
        else if (tag == "band" && rs >> s >> a >> b) pa.bands.push_back({s, {a, b}});
        else if (tag == "horizon" && rs >> a) pa.horizon = a;
    }
    return r;
}

// A straight line through the first and last of the pairs (pixel, value).
struct Map {
    double a = 0, b = 0;
    double operator()(double p) const { return a + b * p; }
};
// For pairs (100, 0) and (200, 6) the slope is 6 / 100 = 0.06 and the offset 0 - 0.06 * 100 = -6,
// so pixel 150 gives 3. The first and last pixel must differ. With fewer than two pairs the map
// returns 0 everywhere. Marks in between do not enter the fit, which is why the tests check them
// against it.
Map fit(const std::vector<std::pair<double, double>> &pv) {
    Map m;
    if (pv.size() < 2) return m;
    const auto &p = pv.front(), &q = pv.back();
    m.b = (q.second - p.second) / (q.first - p.first);
    m.a = p.second - m.b * p.first;
    return m;
}

// Indexed by the sky value of a band, so the order here has to follow the numbering of the SKY_
// constants.
const char *const SKYCLASS[] = {"sky-day", "sky-civil", "sky-nautical", "sky-astronomical", "sky-night"};

}  // namespace

TEST(Chart, DrawsWhatItIsGiven) {
    if (!have_python()) GTEST_SKIP() << "no /usr/bin/python3 with xml.etree";
    // Three dates: 24 hours, 25 (clocks back at 03:00, marks given), 23.
    const double hours[] = {24.0, 25.0, 23.0};
    // Samples are a quarter of an hour apart with both ends included: 97, 101 and 93 points for
    // the three dates. The small margin in the loop keeps the last one.
    std::vector<double> xs[3], alts[3];
    for (int k = 0; k < 3; k++)
        for (double h = 0.0; h <= hours[k] + 1e-9; h += 0.25) {
            xs[k].push_back(h);
            // The sine peaks 6.2 hours, a quarter of 24.8, after 6.3 + k, that is at 12.5 + k,
            // with an altitude of 38 - 4 = 34. This is where the transits below are put.
            alts[k].push_back(38.0 * std::sin(2.0 * M_PI * (h - 6.3 - k) / 24.8) - 4.0);
        }
    // The bands join without gaps and stop at 23.0, so the same nine fit even the shortest date.
    const chartband bands[] = {{0.0, 4.4, SKY_NIGHT}, {4.4, 5.3, SKY_ASTRONOMICAL}, {5.3, 6.1, SKY_NAUTICAL},
                               {6.1, 6.8, SKY_CIVIL},  {6.8, 18.2, SKY_DAY},        {18.2, 18.9, SKY_CIVIL},
                               {18.9, 19.7, SKY_NAUTICAL}, {19.7, 20.6, SKY_ASTRONOMICAL}, {20.6, 23.0, SKY_NIGHT}};
    const double tx[3][1] = {{12.5}, {13.5}, {14.5}};
    const double ta[3][1] = {{34.0}, {33.9}, {33.8}};
    // Positions are hours elapsed since the start of the date, labels are clock time. After three
    // hours the clock goes back from 03:00 to 02:00, so position 3 reads 02, and from there on the
    // position is one more than the label, up to 25 for 24.
    const double tick_x[] = {0, 3, 4, 7, 10, 13, 16, 19, 22, 25};
    const char *const tick_label[] = {"00", "02", "03", "06", "09", "12", "15", "18", "21", "24"};
    chartday days[3];
    const char *labels[] = {"Sat 2026-10-24", "Sun 2026-10-25", "Sun 2026-03-29"};
    for (int k = 0; k < 3; k++) {
        // Zero marks and null pointers leave the choice of hour marks to the chart; the second
        // date alone gets its own below.
        days[k] = chartday{labels[k], hours[k], (int)xs[k].size(), xs[k].data(), alts[k].data(),
                           9, bands, 1, tx[k], ta[k], 0, nullptr, nullptr};
    }
    days[1].nticks = 10;
    days[1].tick_x = tick_x;
    days[1].tick_label = tick_label;
    // Combines characters that XML must escape, a valid two-byte UTF-8 letter and a lone 0xff
    // byte, which is not valid UTF-8. After parsing, the first two kinds must come back unchanged
    // and the stray byte as a question mark.
    const char *title = "Moon & \"Mars\" <from> Troms\xc3\xb8, 69.65 N \xff";
    chartsheet c{title, "Moon", -0.5667, 3, days};

    Parsed r = draw_and_read(c);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.title, "Moon & \"Mars\" <from> Troms\xc3\xb8, 69.65 N ?");
    for (const char *want : {"Day", "Civil twilight", "Nautical twilight", "Astronomical twilight", "Night",
                             "Moon altitude", "Horizon", "Upper transit"})
        EXPECT_NE(r.legend.find(want), std::string::npos) << want;
    bool xtitle = false;
    for (const std::string &t : r.texts) xtitle = xtitle || t.find("Local time") != std::string::npos;
    EXPECT_TRUE(xtitle);
    ASSERT_EQ(r.panels.size(), 3u);

    double scale0 = 0.0;
    for (int k = 0; k < 3; k++) {
        const Panel &p = r.panels[k];
        SCOPED_TRACE(labels[k]);
        EXPECT_EQ(p.date, labels[k]);
        // Degrees from the altitude marks, hours from the hour marks.
        ASSERT_GE(p.yticks.size(), 3u);
        std::vector<std::pair<double, double>> yv, xv;
        for (const Tick &t : p.yticks) yv.push_back({t.at, std::stod(t.label)});
        EXPECT_LT(yv.front().second, yv.back().second);
        Map deg = fit(yv);
        EXPECT_LT(deg.b, 0.0);  // up is more altitude
        // The fit passes through the outer marks, so this tests that those in between lie on the
        // same straight scale.
        for (const auto &v : yv) EXPECT_NEAR(deg(v.first), v.second, 0.02);
        if (k == 1) {
            ASSERT_EQ(p.xticks.size(), 10u);
            for (int i = 0; i < 10; i++) {
                // The labels of this date are not linear in position because of the repeated hour,
                // so the given elapsed hours serve as values and the labels are compared as text.
                xv.push_back({p.xticks[i].at, tick_x[i]});
                EXPECT_EQ(p.xticks[i].label, tick_label[i]);
            }
        } else {
            // A mark every three hours from 0: nine for 24 hours, and floor(23 / 3) + 1 = 8 for 23
            // hours.
            ASSERT_EQ(p.xticks.size(), (size_t)std::floor(hours[k] / 3.0) + 1);
            for (const Tick &t : p.xticks) xv.push_back({t.at, std::stod(t.label)});
        }
        Map hour = fit(xv);
        for (const auto &v : xv) EXPECT_NEAR(hour(v.first), v.second, 0.001);
        // The slope is in hours per pixel. Holding it equal across panels means that a date of 25
        // hours is drawn wider, not squeezed into the width of the others.
        if (k == 0) scale0 = hour.b;
        EXPECT_NEAR(hour.b, scale0, 1e-4) << "one scale of hours for all dates";

        ASSERT_EQ(p.points.size(), xs[k].size());
        for (size_t i = 0; i < xs[k].size(); i++) {
            // Pixels go back through the fitted scales and are compared with the samples given.
            // The tolerances leave room for coordinates rounded in the document.
            EXPECT_NEAR(hour(p.points[i].first), xs[k][i], 0.001) << i;
            EXPECT_NEAR(deg(p.points[i].second), alts[k][i], 0.02) << i;
        }
        ASSERT_EQ(p.bands.size(), 9u);
        for (int i = 0; i < 9; i++) {
            EXPECT_EQ(p.bands[i].first, SKYCLASS[bands[i].sky]);
            EXPECT_NEAR(hour(p.bands[i].second.first), bands[i].x0, 0.001);
            // The right edge is x plus width in pixels, and the sum must be taken before mapping:
            // the map has an offset, so a width alone does not convert to hours.
            EXPECT_NEAR(hour(p.bands[i].second.first + p.bands[i].second.second), bands[i].x1, 0.001);
        }
        EXPECT_NEAR(deg(p.horizon), -0.5667, 0.02);
        ASSERT_EQ(p.transits.size(), 1u);
        EXPECT_NEAR(hour(p.transits[0].first), tx[k][0], 0.001);
        EXPECT_NEAR(deg(p.transits[0].second), ta[k][0], 0.02);
    }
}

TEST(Chart, RefusesBadCharts) {
    double x[] = {0.0, 12.0}, a[] = {10.0, NAN};
    chartband bad_band[] = {{1.0, 2.0, 7}}, back_band[] = {{3.0, 2.0, SKY_DAY}};
    // A valid date with one point. The NAN in a[1] lies beyond that point and comes into play only
    // when npts becomes 2 in nan_alt. The other variants likewise change one aspect of this date.
    chartday ok{"d", 24.0, 1, x, a, 0, nullptr, 0, nullptr, nullptr, 0, nullptr, nullptr};
    chartday nan_alt = ok, no_len = ok, bands1 = ok, bands2 = ok;
    nan_alt.npts = 2;
    no_len.hours = 0.0;
    bands1.nbands = 1;
    // The first bad band has a sky value of 7, which is outside the known kinds; the second ends
    // before it starts.
    bands1.bands = bad_band;
    bands2.nbands = 1;
    bands2.bands = back_band;
    // Eight real dates stand behind the count of 8, so that case is refused for its number and not
    // for what the dates contain.
    chartday eight[8] = {ok, ok, ok, ok, ok, ok, ok, ok};
    chartsheet cases[] = {
        {"t", "o", 0.0, 0, eight},  {"t", "o", 0.0, 8, eight},    {"t", "o", NAN, 1, eight},
        {"t", "o", 0.0, 1, &nan_alt}, {"t", "o", 0.0, 1, &no_len}, {"t", "o", 0.0, 1, &bands1},
        {"t", "o", 0.0, 1, &bands2},  {"t", "o", 0.0, 1, nullptr},
    };
    for (const chartsheet &c : cases) {
        FILE *fp = std::tmpfile();
        EXPECT_EQ(chart_svg(fp, &c), -1);
        // A position of 0 shows that the whole sheet is checked before the first byte goes out, so
        // a refused chart leaves no partial document.
        EXPECT_EQ(std::ftell(fp), 0L) << "nothing written";
        std::fclose(fp);
    }
    FILE *fp = std::tmpfile();
    // Seven dates is the largest count accepted, taken from the same array that was refused with
    // eight.
    chartsheet seven{"t", "o", 0.0, 7, eight};
    EXPECT_EQ(chart_svg(fp, &seven), 0);
    EXPECT_GT(std::ftell(fp), 0L);
    std::fclose(fp);
}

namespace {

// The geometry of each panel: the document's size, the panel's plot area
// (its clip rectangle), the baselines of its date label and hour labels, and
// everything drawn inside it.
const char *const GEOMETRY = R"(
import sys
import xml.etree.ElementTree as ET
S = '{http://www.w3.org/2000/svg}'
root = ET.parse(sys.argv[1]).getroot()
print('svg', root.get('width'), root.get('height'))
for g in root.findall(S + 'g'):
    if g.get('class') != 'day':
        continue
    r = g.find(S + 'clipPath').find(S + 'rect')
    print('panel', r.get('x'), r.get('y'), r.get('width'), r.get('height'))
    for e in g.iter():
        c = e.get('class') or ''
        if c == 'date':
            print('label', 0, e.get('y'))
        elif c == 'xtick':
            print('label', 0, e.find(S + 'text').get('y'))
        elif c == 'altitude':
            for p in e.get('points').split():
                print('inside', p.replace(',', ' '))
        elif c == 'transit':
            k = e.find(S + 'circle')
            print('inside', k.get('cx'), k.get('cy'))
        elif c.startswith('sky-'):
            x, w = float(e.get('x')), float(e.get('width'))
            print('inside', x, r.get('y'))
            print('inside', x + w, r.get('y'))
)";

// The plot area in pixels with the baselines and the drawn positions that belong to it. Document
// order matters for labels, since the tests take index 0 as the date.
struct Box {
    double x, y, w, h;
    std::vector<double> labels;  // baselines: the date's first, then the hour marks'
    std::vector<std::pair<double, double>> inside;
};

// Holds the parsed layout as well as the raw bytes, because characters such as DEL have to be
// looked for in the document itself.
struct Geometry {
    double width = 0, height = 0;
    std::vector<Box> panels;
    std::string bytes;
};

Geometry geometry(const chartsheet &c) {
    Geometry g;
    std::string svg = temp_path(".svg"), py = temp_path(".py");
    FILE *fp = std::fopen(svg.c_str(), "w");
    EXPECT_EQ(chart_svg(fp, &c), 0);
    std::fclose(fp);
    // Reads the file back in binary mode so that the bytes checked are those written.
    fp = std::fopen(svg.c_str(), "rb");
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) g.bytes.append(buf, n);
    std::fclose(fp);
    fp = std::fopen(py.c_str(), "w");
    std::fputs(GEOMETRY, fp);
    std::fclose(fp);
    // Standard error is merged into the pipe, so a Python traceback ends up in the failure
    // message.
    FILE *p = popen(("/usr/bin/python3 " + py + " " + svg + " 2>&1").c_str(), "r");
    std::string out;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << "the chart is not well-formed XML: " << out;
    std::remove(svg.c_str());
    std::remove(py.c_str());
    std::istringstream ss(out);
    std::string line;
    while (std::getline(ss, line)) {
        std::istringstream ls(line);
        std::string tag;
        double a = 0, b = 0, w = 0, h = 0;
        // Each line has two numbers after its tag, which is why the script prints a 0 before a
        // label's baseline. A panel line carries width and height as well, read in its own branch.
        ls >> tag >> a >> b;
        if (tag == "svg") g.width = a, g.height = b;
        else if (tag == "panel" && ls >> w >> h) g.panels.push_back({a, b, w, h, {}, {}});
        else if (g.panels.empty()) continue;
        else if (tag == "label") g.panels.back().labels.push_back(b);
        else if (tag == "inside") g.panels.back().inside.push_back({a, b});
    }
    return g;
}

}  // namespace

// Whatever the dates hold, each panel's plot lies within the document, apart
// from the next panel and its labels, and holds all that is drawn for its
// date: the curve's highest point (not clipped at the top), the transits, and
// the samples of a date of 25 hours beside dates of 23 and 24.
TEST(Chart, EveryPanelHoldsItsDrawing) {
    if (!have_python()) GTEST_SKIP() << "no /usr/bin/python3 with xml.etree";
    struct Case {
        const char *name;
        std::vector<double> hours;
        double peak, trough;  // of the curve, degrees
    };
    // Chosen to strain the vertical range and the widths: a peak of 60.01 barely passes 60, 90 is
    // the highest altitude there is, the mixed dates put the longest between shorter ones, and
    // seven is the most dates a chart takes.
    const Case cases[] = {
        {"one date", {24.0}, 34.0, -4.0},
        {"peak just above a grid line", {24.0, 24.0}, 60.01, -45.3},
        {"peak at the zenith", {24.0}, 90.0, 12.0},
        {"dates of 23, 25 and 24 hours", {23.0, 25.0, 24.0}, 71.6, -30.0},
        {"seven dates", {24, 24, 24, 25, 24, 24, 23}, 47.5, -62.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int nd = (int)c.hours.size();
        // Sized in full before the loop, because each chartday keeps pointers into these vectors.
        // Growing an outer vector or a sample list after its address was taken would leave those
        // pointers dangling.
        std::vector<std::vector<double>> xs(nd), alts(nd);
        std::vector<double> tx(nd), ta(nd);
        std::vector<chartband> bands(nd);
        std::vector<chartday> days(nd);
        for (int k = 0; k < nd; k++) {
            const double H = c.hours[k];
            for (double h = 0.0; h <= H + 1e-9; h += 0.25) {
                xs[k].push_back(h);
                // Runs from 0 at both ends of the date to 1 in the middle. With H = 24, peak 34
                // and trough -4, hour 6 gives u = 0.5 and an altitude of 15. H / 2 is a multiple
                // of 0.25 for 23, 24 and 25 hours, so the peak itself is among the samples.
                double u = 0.5 + 0.5 * std::cos(2.0 * M_PI * (h - 0.5 * H) / H);
                alts[k].push_back(c.trough + (c.peak - c.trough) * u);
            }
            tx[k] = 0.5 * H;
            ta[k] = c.peak;
            // One band over the whole date puts its edges at the limits of the hour range.
            bands[k] = {0.0, H, SKY_DAY};
            days[k] = chartday{"Mon 2026-11-09", H, (int)xs[k].size(), xs[k].data(), alts[k].data(),
                               1, &bands[k], 1, &tx[k], &ta[k], 0, nullptr, nullptr};
        }
        chartsheet sheet{"t", "Sun", -0.8333, nd, days.data()};
        Geometry g = geometry(sheet);
        ASSERT_EQ((int)g.panels.size(), nd);
        const double tol = 0.006;  // coordinates are rounded to 0.01 pixel
        for (int k = 0; k < nd; k++) {
            SCOPED_TRACE(k);
            const Box &b = g.panels[k];
            EXPECT_GE(b.x, 0.0);
            EXPECT_GE(b.y, 0.0);
            EXPECT_LE(b.x + b.w, g.width);
            EXPECT_LE(b.y + b.h, g.height);
            // The samples, one transit and the two edges of the band; for 24 hours that is 97 + 1
            // + 2 = 100. A missing element fails here before the loop could pass without it.
            ASSERT_EQ(b.inside.size(), xs[k].size() + 1 + 2);
            // Band edges carry the panel's own y, so for them this tests the horizontal limits
            // alone.
            for (const auto &p : b.inside) {
                EXPECT_GE(p.first, b.x - tol);
                EXPECT_LE(p.first, b.x + b.w + tol);
                EXPECT_GE(p.second, b.y - tol);
                EXPECT_LE(p.second, b.y + b.h + tol);
            }
            // The date's label above the plot, the hour labels below it; all
            // of them clear of the previous panel's labels (12-pixel text).
            ASSERT_GE(b.labels.size(), 2u);
            EXPECT_LT(b.labels[0], b.y);
            // A label's y is its baseline, so its text reaches about 12 pixels further up; that
            // top edge has to be below the plot.
            for (size_t i = 1; i < b.labels.size(); i++) EXPECT_GT(b.labels[i] - 12.0, b.y + b.h);
            if (k > 0) {
                const Box &a = g.panels[k - 1];
                EXPECT_GT(b.y, a.y + a.h);
                // The previous panel's hour labels must end above the top of this panel's date
                // label, taken as its baseline less 12 pixels.
                for (size_t i = 1; i < a.labels.size(); i++) EXPECT_LT(a.labels[i], b.labels[0] - 12.0);
            }
        }
        // The last hour mark of the bottom panel is the lowest label checked, so its baseline must
        // still be on the page.
        EXPECT_LE(g.panels.back().labels.back(), g.height);
    }
}

// Control characters in the texts (a title, a name, a date label and an hour
// mark from outside) never reach the document: XML 1.0 has no place for C0
// ones and discourages DEL and C1 ones.
TEST(Chart, NoControlCharactersInTheDocument) {
    if (!have_python()) GTEST_SKIP() << "no /usr/bin/python3 with xml.etree";
    double x[] = {0.0, 12.0, 24.0}, a[] = {-10.0, 20.0, -10.0}, tx[] = {12.0}, ta[] = {20.0};
    const double tick_x[] = {0.0, 12.0};
    // The literal is split after \x7f because a hex escape takes in all hex digits that follow, 12
    // included. The bytes \xc2\x85 are one character, U+0085, in UTF-8.
    const char *const tick_label[] = {"0\x01", "\x7f" "12\x1f\xc2\x85"};
    chartday d{"Mon\x1b[31m 2026-11-09\r\n", 24.0, 3, x, a, 0, nullptr, 1, tx, ta, 2, tick_x, tick_label};
    chartsheet c{"Moon\x07 from\tBerlin\x0c\x08", "Mo\x1bon\x0b", 0.0, 1, &d};
    Geometry g = geometry(c);
    ASSERT_EQ(g.panels.size(), 1u);
    for (size_t i = 0; i < g.bytes.size(); i++) {
        // Where char is signed, bytes of multibyte UTF-8 letters are negative and would fail the
        // comparison with 0x20 without this cast.
        unsigned char ch = (unsigned char)g.bytes[i];
        EXPECT_TRUE(ch >= 0x20 || ch == '\n') << "byte " << (int)ch << " at " << i;
    }
    EXPECT_EQ(g.bytes.find('\x7f'), std::string::npos);
    EXPECT_EQ(g.bytes.find("\xc2\x85"), std::string::npos);  // NEL, a C1 control
    EXPECT_NE(g.bytes.find(">?12?" "?</text>"), std::string::npos);  // one mark each
}
