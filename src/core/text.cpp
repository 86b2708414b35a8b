// Names as text.
#include "core/text.h"

#include <cstring>

size_t utf8cut(const char *s, size_t max) {
    size_t len = strlen(s);
    if (len <= max) return len;
    // Back from the cut over continuation bytes (10xxxxxx) to the lead byte
    // of the sequence that the cut would split; that sequence goes whole.
    size_t n = max;
    while (n > 0 && ((unsigned char)s[n] & 0xC0) == 0x80) n--;
    return n;
}

const char *headingname(const char *s, char *buf, size_t n) {
    if (n == 0) return buf;
    size_t len = utf8cut(s, n - 1);
    for (size_t i = 0; i < len; i++) {
        unsigned char c = (unsigned char)s[i];
        buf[i] = (c < 0x20 || c == 0x7f) ? '?' : (char)c;
    }
    buf[len] = '\0';
    return buf;
}
