// The tabulation driver: the dialogue on the console.
#ifndef ORL_CONSOLE_ORL200_H
#define ORL_CONSOLE_ORL200_H

// Runs the dialogue until the user quits or the input ends; returns the
// exit status of the program.
int orlmain(void);

#endif
