/* Ids of the test program's strings. */
#ifndef TEST_IDS_H
#define TEST_IDS_H

#define IDS_BASE 100
#define IDS_PLAIN IDS_BASE
#define IDS_ESCAPES (IDS_BASE + 1)
#define IDS_UMLAUTS 102
#define IDS_EMPTY 103
#define IDS_HEX 0x68

#ifdef NOT_DEFINED_ANYWHERE
#define IDS_SKIPPED 1
#endif

#endif
