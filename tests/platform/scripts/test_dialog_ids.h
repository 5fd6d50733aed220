/* Ids of the window tests' dialog templates and their controls. */
#ifndef TEST_DIALOG_IDS_H
#define TEST_DIALOG_IDS_H

/* Numbers the dialogs from 300 and their controls from 310, which keeps the two ranges apart. */
#define DLG_EVERY_CONTROL 300
#define DLG_SMALL 301
#define DLG_PLAIN (DLG_SMALL + 1)
#define DLG_CENTRED 303

/* The help check in controls_test.cpp spells this number out as "help 310". */
#define IDC_NAME 310
#define IDC_KIND 311
#define IDC_FOLDERS 312
#define IDC_MODE_GROUP 313
#define IDC_FAST 314
#define IDC_SAFE 315
#define IDC_VERBOSE 316
#define IDC_MANUAL 317
#define IDC_OTHER 318
#define IDC_HELP_BUTTON 319
#define IDC_RIGHT_LABEL 320
#define IDC_CENTRE_LABEL 321
#define IDC_HIDDEN 322
#define IDC_SINGLE 323

#endif
