// The report's number formatting gives printf's characters: for each value
// and format of the table, out_f, out_e and out_i against snprintf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "console/out.h"

namespace {

// Runs one formatter with standard output captured and returns the text. Both out_end() and
// fflush() must come before the capture is read, since characters still held in stdio's buffer
// would be missing from the result.
std::string captured(void (*put)(double, int, int, bool), double x, int prec, int width,
                     bool zero) {
    testing::internal::CaptureStdout();
    put(x, prec, width, zero);
    out_end();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

void put_f(double x, int prec, int width, bool zero) { out_f(x, prec, width, zero); }
// out_e takes its flag before the width and out_f after it, so this adapter swaps them. The last
// argument of captured() therefore means upper case here, not zero padding.
void put_e(double x, int prec, int width, bool upper) { out_e(x, prec, upper, width); }

std::string printf_of(const char *fmt, double x) {
    char buf[512];
    snprintf(buf, sizeof buf, fmt, x);
    return buf;
}

}  // namespace

TEST(Out, FixedAsPrintf) {
    // Ties of the binary value (0.125, 2.5), values just beside them, negative
    // zero, rounding up into a new digit, large and tiny values, not numbers.
    const double values[] = {0.0, -0.0, 0.125, 0.375, 2.5, 3.5, 0.12500000000000003,
                             0.9995, 0.99949999999999994, 9.9999999, -1.005, 59.995,
                             1e22, 123456789.123456789, 1e-300, -7.25e-5, 2451545.25,
                             std::nextafter(0.5, 1.0), INFINITY, -INFINITY, NAN};
    const struct {
        int prec, width;
        bool zero;
        // Must say the same as the fields before it, because nothing derives one from the other:
        // {2, 5, true} is "%05.2f", which turns 2.5 into "02.50".
        const char *fmt;
    } formats[] = {{0, 0, false, "%.0f"}, {1, 0, false, "%.1f"}, {2, 0, false, "%.2f"},
                   {3, 0, false, "%.3f"}, {7, 0, false, "%.7f"}, {2, 5, true, "%05.2f"},
                   {3, 9, false, "%9.3f"}, {8, 0, false, "%.8f"}};
    // Exact ties go to the even digit: "%.2f" gives 0.12 for 0.125 but 0.38 for 0.375. Infinities
    // and NaN are padded with spaces even under the zero flag.
    for (double x : values)
        for (const auto &f : formats)
            EXPECT_EQ(captured(put_f, x, f.prec, f.width, f.zero), printf_of(f.fmt, x))
                << f.fmt << " of " << x;
}

TEST(Out, ExponentAsPrintf) {
    // 9.9999999999e-1 carries into a new exponent at 7 decimals (1.0000000e+00) but not at 10.
    // 1e-310 and 5e-324 are subnormal, and need three exponent digits.
    const double values[] = {0.0, -0.0, 1.0, 9.9999999999e-1, 2.4188805e-3, -6.02e23,
                             1e-310, 5e-324, 1.7976931348623157e308, 0.5, INFINITY, NAN};
    const struct {
        int prec, width;
        bool upper;
        const char *fmt;
    } formats[] = {{7, 0, false, "%.7e"}, {9, 0, true, "%.9E"}, {10, 0, false, "%.10e"},
                   {16, 24, false, "%24.16e"}, {16, 0, false, "%.16e"}, {3, 0, false, "%.3e"}};
    for (double x : values)
        for (const auto &f : formats)
            EXPECT_EQ(captured(put_e, x, f.prec, f.width, f.upper), printf_of(f.fmt, x))
                << f.fmt << " of " << x;
}

TEST(Out, IntegersAsPrintf) {
    const long values[] = {0, 7, -7, 59, 123, 2024, -4713, 99999};
    for (long v : values) {
        for (int width : {0, 2, 3}) {
            for (bool zero : {false, true}) {
                testing::internal::CaptureStdout();
                out_i(v, width, zero);
                out_end();
                fflush(stdout);
                char want[64];
                // The sign counts towards the width and precedes the zeros: -7 at width 3 is
                // "-07", or " -7" without the flag. Longer numbers such as -4713 are never cut.
                snprintf(want, sizeof want, zero ? "%0*ld" : "%*ld", width, v);
                EXPECT_EQ(testing::internal::GetCapturedStdout(), want) << v << " " << width;
            }
        }
    }
}
