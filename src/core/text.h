// Names as text: cut at character boundaries and made printable.
#ifndef ORL_CORE_TEXT_H
#define ORL_CORE_TEXT_H
#include <cstddef>

// Length of the longest start of the text s (at most max bytes) that ends at a
// character boundary of UTF-8 (never inside a multi-byte sequence).
size_t utf8cut(const char *s, size_t max);
// Copies the name s into buf (n bytes) for a heading: control characters as '?',
// cut at a character boundary.  Returns buf.
const char *headingname(const char *s, char *buf, size_t n);

#endif
