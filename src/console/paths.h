// Where the program finds its files: the working directory first, then
// the user's configuration and data directories (XDG base directories),
// then the data directory of the installation.
#ifndef ORL_CONSOLE_PATHS_H
#define ORL_CONSOLE_PATHS_H
#include <cstddef>
#include <cstdio>

// Name of the configuration file.
constexpr const char *CONFIGNAME = "orl430_bsp.ini";

// Finds CONFIGNAME in the working directory, else in $XDG_CONFIG_HOME/orl430
// ($HOME/.config/orl430); its path into out.  Returns 0 when found, -1 when
// not (out holds CONFIGNAME).
int findconfig(char *out, size_t size);
// Finds a data file named without '/' in the working directory, then
// $XDG_DATA_HOME/orl430 ($HOME/.local/share/orl430), then datadir(); path into
// out.  0 when found (or named with a '/'), -1 when not (out holds the name).
int finddata(const char *name, char *out, size_t size);
// finddata with the installation's data directory given (null: none).
int finddatain(const char *name, const char *installed, char *out, size_t size);
// The installation's data directory: share/orl430 beside the program's
// bin/ when it exists, else the configured one ("/usr/local/share/orl430").
const char *datadir(void);

// Opens path for reading only when it is a regular file (a FIFO or a device
// such as /dev/zero could keep a reader waiting or reading forever).  Null
// with errno set when it cannot be opened, or with *notregular 1 when it is
// not a regular file.
FILE *openregular(const char *path, int *notregular);
// Longest line that a reader of the program's text files reads through; a
// longer line ends the reading.
constexpr int TEXTLINE_MAX = 4096;

#endif
