// Visibility chart as SVG, one panel per local date stacked from the top:
// the Sun's sky as shaded bands, grid lines, the horizon, the object's
// altitude curve and its upper transits.  Coordinates are written with two
// decimals of a pixel.
#include "console/chart.h"

#include <cmath>
#include <cstring>

namespace {

const double W = 960.0;        // width of the document
const double ML = 80.0;        // left margin: the altitude labels
const double MR = 24.0;
const double PW = W - ML - MR;  // width of the longest date
const double TOP = 84.0;       // title and legend
const double PH = 170.0;       // height of a panel
const double GAP = 52.0;       // hour labels and the next date's label
const double BOTTOM = 36.0;    // the axis title

const char *const SKY_CLASS[] = {"sky-day", "sky-civil", "sky-nautical", "sky-astronomical", "sky-night"};
const char *const SKY_NAME[] = {"Day", "Civil twilight", "Nautical twilight", "Astronomical twilight",
                                "Night"};
const char *const SKY_FILL[] = {"#cfe6ff", "#93b3da", "#5f7fae", "#34497a", "#161f3d"};
const char *const CURVE = "#ff8c00";
const char *const HORIZON = "#2fbf4f";

// Length of the well-formed UTF-8 sequence at s, or 0.
int utf8_length(const unsigned char *s) {
    unsigned c = s[0];
    int n;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) n = 3;
    else if (c >= 0xF0 && c <= 0xF4) n = 4;
    else return 0;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
    if (s[1] < lo || s[1] > hi) return 0;
    for (int i = 2; i < n; i++)
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    return n;
}

// Text as XML character data: the markup characters escaped, control
// characters (C0, DEL and C1) and bytes that are not UTF-8 written as '?'.
void put_text(FILE *fp, const char *text) {
    const unsigned char *s = (const unsigned char *)(text ? text : "");
    while (*s) {
        unsigned c = *s;
        if (c == '&') fputs("&amp;", fp);
        else if (c == '<') fputs("&lt;", fp);
        else if (c == '>') fputs("&gt;", fp);
        else if (c == '"') fputs("&quot;", fp);
        else if (c == '\'') fputs("&apos;", fp);
        else if (c < 0x20 || c == 0x7F) fputc('?', fp);
        else if (c < 0x80) fputc((int)c, fp);
        else {
            int n = utf8_length(s);
            if (n == 0) {
                fputc('?', fp);
            } else {
                if (c == 0xC2 && s[1] < 0xA0) fputc('?', fp);  // U+0080 to U+009F
                else fwrite(s, 1, (size_t)n, fp);
                s += n;
                continue;
            }
        }
        s++;
    }
}

bool finite_all(const double *v, int n) {
    for (int i = 0; i < n; i++)
        if (!std::isfinite(v[i])) return false;
    return true;
}

bool valid_day(const chartday &d) {
    if (!std::isfinite(d.hours) || d.hours <= 0.0 || d.hours > 48.0) return false;
    if (d.npts < 0 || d.nbands < 0 || d.ntransit < 0 || d.nticks < 0) return false;
    if (d.npts > 0 && (!d.x || !d.alt || !finite_all(d.x, d.npts) || !finite_all(d.alt, d.npts)))
        return false;
    if (d.nbands > 0 && !d.bands) return false;
    for (int i = 0; i < d.nbands; i++) {
        const chartband &b = d.bands[i];
        if (!std::isfinite(b.x0) || !std::isfinite(b.x1) || b.x0 > b.x1) return false;
        if (b.sky < SKY_DAY || b.sky > SKY_NIGHT) return false;
    }
    if (d.ntransit > 0 && (!d.transit_x || !d.transit_alt || !finite_all(d.transit_x, d.ntransit) ||
                           !finite_all(d.transit_alt, d.ntransit)))
        return false;
    if (d.nticks > 0 && (!d.tick_x || !finite_all(d.tick_x, d.nticks))) return false;
    return true;
}

struct frame {
    double xscale;       // pixels per hour
    double ymin, ymax;   // degrees at the bottom and top of a panel
    double ystep;        // degrees between grid lines
};

double px(const frame &f, double h) { return ML + h * f.xscale; }
double py(const frame &f, double top, double alt) {
    return top + (f.ymax - alt) / (f.ymax - f.ymin) * PH;
}

void legend(FILE *fp, const chartsheet *c) {
    fprintf(fp, "<g class=\"legend\">\n");
    double x = ML;
    for (int k = SKY_DAY; k <= SKY_NIGHT; k++) {
        fprintf(fp, "<rect class=\"%s\" x=\"%.2f\" y=\"36\" width=\"16\" height=\"12\" fill=\"%s\" stroke=\"#333\"/>",
                SKY_CLASS[k], x, SKY_FILL[k]);
        fprintf(fp, "<text x=\"%.2f\" y=\"46\">%s</text>\n", x + 22.0, SKY_NAME[k]);
        x += 22.0 + 7.0 * (double)std::strlen(SKY_NAME[k]) + 20.0;
    }
    x = ML;
    fprintf(fp, "<line x1=\"%.2f\" y1=\"62\" x2=\"%.2f\" y2=\"62\" stroke=\"%s\" stroke-width=\"2.5\"/>", x,
            x + 16.0, CURVE);
    fprintf(fp, "<text x=\"%.2f\" y=\"66\">", x + 22.0);
    put_text(fp, c->object);
    fprintf(fp, " altitude</text>\n");
    x += 22.0 + 7.0 * (double)(std::strlen(c->object ? c->object : "") + 9) + 20.0;
    fprintf(fp, "<line x1=\"%.2f\" y1=\"62\" x2=\"%.2f\" y2=\"62\" stroke=\"%s\" stroke-width=\"1.5\" stroke-dasharray=\"6 3\"/>",
            x, x + 16.0, HORIZON);
    fprintf(fp, "<text x=\"%.2f\" y=\"66\">Horizon (%.2f&#176;)</text>\n", x + 22.0, c->horizon);
    x += 22.0 + 7.0 * 17.0 + 20.0;
    fprintf(fp, "<circle cx=\"%.2f\" cy=\"62\" r=\"4\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"1.5\"/>", x + 8.0);
    fprintf(fp, "<text x=\"%.2f\" y=\"66\">Upper transit, with its altitude</text>\n", x + 22.0);
    fprintf(fp, "</g>\n");
}

void panel(FILE *fp, const chartsheet *c, const frame &f, int k) {
    const chartday &d = c->days[k];
    double top = TOP + k * (PH + GAP) + 18.0;
    double right = px(f, d.hours);
    fprintf(fp, "<g class=\"day\" id=\"day%d\">\n", k + 1);
    fprintf(fp, "<clipPath id=\"clip%d\"><rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\"/></clipPath>\n",
            k + 1, ML, top, right - ML, PH);
    fprintf(fp, "<text class=\"date\" x=\"%.2f\" y=\"%.2f\" font-weight=\"bold\">", ML, top - 6.0);
    put_text(fp, d.label);
    fprintf(fp, "</text>\n");

    fprintf(fp, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"#f4f4f4\"/>\n", ML, top,
            right - ML, PH);
    fprintf(fp, "<g class=\"bands\" clip-path=\"url(#clip%d)\">\n", k + 1);
    for (int i = 0; i < d.nbands; i++) {
        const chartband &b = d.bands[i];
        fprintf(fp, "<rect class=\"%s\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"%s\"/>\n",
                SKY_CLASS[b.sky], px(f, b.x0), top, (b.x1 - b.x0) * f.xscale, PH, SKY_FILL[b.sky]);
    }
    fprintf(fp, "</g>\n");

    // Altitude grid and labels.
    for (double a = std::ceil(f.ymin / f.ystep) * f.ystep; a <= f.ymax + 1e-9; a += f.ystep) {
        double y = py(f, top, a);
        fprintf(fp, "<g class=\"ytick\"><line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#888\" stroke-opacity=\"0.5\"/>",
                ML, y, right, y);
        fprintf(fp, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"end\">%g</text></g>\n", ML - 6.0, y + 4.0,
                a == 0.0 ? 0.0 : a);
    }
    // Hour marks: the caller's, or every three hours.
    int nt = d.nticks > 0 ? d.nticks : (int)std::floor(d.hours / 3.0 + 1e-9) + 1;
    for (int i = 0; i < nt; i++) {
        double h = d.nticks > 0 ? d.tick_x[i] : 3.0 * i;
        if (h < 0.0 || h > d.hours) continue;
        double x = px(f, h);
        fprintf(fp, "<g class=\"xtick\"><line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"#888\" stroke-opacity=\"0.5\"/>",
                x, top, x, top + PH + 4.0);
        fprintf(fp, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">", x, top + PH + 17.0);
        if (d.nticks > 0)
            put_text(fp, d.tick_label ? d.tick_label[i] : "");
        else
            fprintf(fp, "%02d", 3 * i);
        fprintf(fp, "</text></g>\n");
    }
    fprintf(fp, "<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"none\" stroke=\"#333\"/>\n", ML,
            top, right - ML, PH);
    fprintf(fp, "<text x=\"22\" y=\"%.2f\" text-anchor=\"middle\" transform=\"rotate(-90 22 %.2f)\">Altitude (&#176;)</text>\n",
            top + PH / 2.0, top + PH / 2.0);

    double yh = py(f, top, c->horizon);
    fprintf(fp, "<line class=\"horizon\" x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"1.5\" stroke-dasharray=\"6 3\"/>\n",
            ML, yh, right, yh, HORIZON);

    if (d.npts > 0) {
        fprintf(fp, "<polyline class=\"altitude\" clip-path=\"url(#clip%d)\" fill=\"none\" stroke=\"%s\" stroke-width=\"2.5\" stroke-linejoin=\"round\" points=\"",
                k + 1, CURVE);
        for (int i = 0; i < d.npts; i++)
            fprintf(fp, "%s%.2f,%.2f", i ? " " : "", px(f, d.x[i]), py(f, top, d.alt[i]));
        fprintf(fp, "\"/>\n");
    }
    for (int i = 0; i < d.ntransit; i++) {
        double x = px(f, d.transit_x[i]), y = py(f, top, d.transit_alt[i]);
        fprintf(fp, "<g class=\"transit\"><circle cx=\"%.2f\" cy=\"%.2f\" r=\"4\" fill=\"#fff\" stroke=\"#000\" stroke-width=\"1.5\"/>",
                x, y);
        fprintf(fp, "<text x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\" paint-order=\"stroke\" stroke=\"#fff\" stroke-width=\"3\">%.1f&#176;</text></g>\n",
                x, y < top + 20.0 ? y + 18.0 : y - 9.0, d.transit_alt[i]);
    }
    fprintf(fp, "</g>\n");
}

}  // namespace

int chart_svg(FILE *fp, const chartsheet *c) {
    if (!fp || !c || c->ndays < 1 || c->ndays > CHART_MAXDAYS || !c->days || !std::isfinite(c->horizon))
        return -1;
    double maxh = 0.0, lo = c->horizon, hi = c->horizon;
    for (int k = 0; k < c->ndays; k++) {
        const chartday &d = c->days[k];
        if (!valid_day(d)) return -1;
        maxh = std::fmax(maxh, d.hours);
        for (int i = 0; i < d.npts; i++) {
            lo = std::fmin(lo, d.alt[i]);
            hi = std::fmax(hi, d.alt[i]);
        }
        for (int i = 0; i < d.ntransit; i++) {
            lo = std::fmin(lo, d.transit_alt[i]);
            hi = std::fmax(hi, d.transit_alt[i]);
        }
    }
    frame f;
    f.xscale = PW / maxh;
    f.ymin = std::fmax(-90.0, std::floor(lo / 10.0) * 10.0);
    f.ymax = std::fmin(90.0, std::ceil(hi / 10.0) * 10.0);
    while (f.ymax - f.ymin < 20.0) {
        if (f.ymax < 90.0) f.ymax += 10.0; else f.ymin -= 10.0;
    }
    double span = f.ymax - f.ymin;
    f.ystep = span <= 60.0 ? 10.0 : span <= 120.0 ? 20.0 : 30.0;

    double height = TOP + c->ndays * (PH + GAP) + BOTTOM;
    fprintf(fp, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    fprintf(fp, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\" font-size=\"12\">\n",
            W, height, W, height);
    fprintf(fp, "<title>");
    put_text(fp, c->title);
    fprintf(fp, "</title>\n<rect width=\"100%%\" height=\"100%%\" fill=\"#fff\"/>\n");
    fprintf(fp, "<text class=\"title\" x=\"%.2f\" y=\"22\" font-size=\"16\" font-weight=\"bold\">", ML);
    put_text(fp, c->title);
    fprintf(fp, "</text>\n");
    legend(fp, c);
    for (int k = 0; k < c->ndays; k++) panel(fp, c, f, k);
    fprintf(fp, "<text class=\"xtitle\" x=\"%.2f\" y=\"%.2f\" text-anchor=\"middle\">Local time (h)</text>\n",
            ML + PW / 2.0, height - 12.0);
    fprintf(fp, "</svg>\n");
    return ferror(fp) ? -1 : 0;
}
