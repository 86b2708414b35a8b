// The manual page: it describes every option of --help and every column,
// and groff formats it without a warning.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "console/options.h"
#include "console/table.h"
#include "support/harness.h"

namespace {

std::string page_path() { return source_dir() + "/doc/orl430.1"; }

// The page's text with roff's escapes for the minus sign and the fonts
// taken out, so that "\fB\-\-step\fR" reads "--step".
std::string page_text() {
    std::string raw, text;
    FILE *f = fopen(page_path().c_str(), "r");
    if (!f) return text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) raw.append(buf, n);
    fclose(f);
    for (size_t i = 0; i < raw.size(); i++) {
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            char c = raw[i + 1];
            if (c == '-') {
                text += '-';
                i++;
                continue;
            }
            if (c == 'f' && i + 2 < raw.size()) {
                i += 2;
                continue;
            }
            if (c == 'c') {
                i++;
                continue;
            }
        }
        text += raw[i];
    }
    return text;
}

// True when word stands in text on its own (not as the start of a longer
// option or name).
bool has_word(const std::string &text, const std::string &word) {
    auto part = [](char c) { return isalnum((unsigned char)c) || c == '-' || c == '_'; };
    for (size_t p = 0; (p = text.find(word, p)) != std::string::npos; p++) {
        bool before = p > 0 && part(text[p - 1]) && word[0] != '-';
        bool after = p + word.size() < text.size() && part(text[p + word.size()]);
        if (!before && !after) return true;
    }
    return false;
}

TEST(ManPage, DescribesEveryOptionOfTheHelp) {
    std::string page = page_text();
    ASSERT_FALSE(page.empty()) << page_path();
    std::string u = usagetext();
    int n = 0;
    for (size_t p = 0; (p = u.find("--", p)) != std::string::npos;) {
        size_t e = p + 2;
        while (e < u.size() && ((u[e] >= 'a' && u[e] <= 'z') || u[e] == '-')) e++;
        std::string opt = u.substr(p, e - p);
        p = e;
        if (opt == "--") continue;
        EXPECT_TRUE(has_word(page, opt)) << opt << " is not in " << page_path();
        n++;
    }
    EXPECT_GE(n, 21);
}

TEST(ManPage, DescribesEveryColumn) {
    std::string page = page_text();
    ASSERT_FALSE(page.empty()) << page_path();
    for (int c = 0; c < NCOLS; c++)
        EXPECT_TRUE(has_word(page, colname(c))) << colname(c) << " is not in " << page_path();
}

TEST(ManPage, GroffFormatsItWithoutWarnings) {
    if (access("/usr/bin/groff", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/groff";
    std::string cmd = "/usr/bin/groff -ww -z -man '" + page_path() + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(out, "");
}

}  // namespace
