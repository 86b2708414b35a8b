// Further SPK kernels beside the DE file (satellites, small bodies,
// spacecraft targets), the names of the common natural satellites, and the
// chain of segments from a body down to the solar-system barycentre.  The
// kernels are opened once; a thread of its own reads them through handles of
// its own (kernel_dup).
#ifndef ORL_EPHEMERIS_KERNELS_H
#define ORL_EPHEMERIS_KERNELS_H
#include <cstddef>
#include <vector>

struct spkfile;

// Opens the SPK file at path as a further kernel, consulted before the files added earlier and
// the DE file. 0, or -1 with the reason in why (a file that cannot be read, a PCK file).
int kernel_add(const char *path, char *why, size_t nwhy);
// Number of further kernels open.
int kernel_count(void);
// Path of kernel k (0 for the first added); null when k is out of range.
const char *kernel_path(int k);
// The open file of kernel k; null when k is out of range.
spkfile *kernel_file(int k);
// Closes every further kernel.
void kernel_clear(void);

// NAIF id of a major natural satellite named (case and blanks ignored: "Io" 501, "Titan" 606);
// 0 when the table lacks the name.
int naif_of(const char *name);
// Name of NAIF id (satellites, planets, barycentres, the Sun); null when the table lacks it.
const char *naif_name(int id);

// Results of kernel_state and kernel_chain.
enum {
    KERNEL_OK = 0,
    KERNEL_OUTSIDE = -1,  // a link of the chain is not covered at the date
    KERNEL_MISSING = -2,  // no file holds a link of the chain
    KERNEL_UNREAD = -3,   // a link is of a type or frame that is not read
    KERNEL_READ = -4,     // a record could not be read, or is damaged
};

// Checks that body has a chain of segments to the solar-system barycentre through the kernels
// and de (may be null), whatever the date. KERNEL_OK, or KERNEL_MISSING with the link in why.
int kernel_chain(const spkfile *de, int body, char *why, size_t nwhy);
// Barycentric J2000 position (AU) and velocity (AU/day) of body at JD J (TDB), summed over its
// chain of segments (kernels first, the latest added first, then de). KERNEL_OK with p, v
// set; else a result above, p and v untouched, the link and reason in why.
// The kernels' files are read through own (kernel_count() handles in the order added, made by
// kernel_dup) when it is not null, else through the handles opened, which one thread alone may use.
int kernel_state(spkfile *de, spkfile *const *own, int body, double J, double p[3], double v[3],
                 char *why, size_t nwhy);
// Handles of every further kernel, in the order added, for another thread: of the same files
// with caches of their own (spkdup); the caller closes them (spkclose).  Start-up only.
std::vector<spkfile *> kernel_dup(void);

#endif
