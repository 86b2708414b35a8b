// The Sun-Earth-body triangle.
#ifndef ORL_REDUCTION_ANGLES_H
#define ORL_REDUCTION_ANGLES_H

// Distances (AU) of the triangle and the cosines of its angles: pq at the
// body (the phase angle), ep at the Earth (minus the elongation's cosine),
// qe at the Sun.
struct triangle {
    double SE, SO, EO;  // Sun-Earth, Sun-body, Earth-body
    double pq, ep, qe;
};

// The triangle of p (Earth to body), q (Sun to body) and e (Sun to Earth),
// all in one frame, into *tr.  A body at the Sun leaves pq and qe as plain
// dot products.
int angles(double p[], double q[], double e[], struct triangle *tr);

#endif
