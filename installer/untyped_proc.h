/* What an address looked up at run time (in the installer, the Driver Manager) is cast through on
 * its way to its own function type: a cast between two function types says it is meant. */
#ifndef TALSETUP_UNTYPED_PROC_H
#define TALSETUP_UNTYPED_PROC_H

typedef void (*UNTYPED_PROC)(void);

#endif
