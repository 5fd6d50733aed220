/* Ids of the window tests' dialog templates and their controls. */
#ifndef TEST_DIALOG_IDS_H
#define TEST_DIALOG_IDS_H

#define DLG_EVERY_CONTROL 300
#define DLG_SMALL 301
#define DLG_PLAIN (DLG_SMALL + 1)
#define DLG_CENTRED 303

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

/* DLG_NAVIGATION_CORNERS: the window manager's rules where they meet each other. */
#define DLG_NAVIGATION_CORNERS 304
#define IDC_PEPPER 330
#define IDC_PEPPER_TOO 331
#define IDC_RED 332
#define IDC_AMBER 333
#define IDC_GREEN 334
#define IDC_TEA 335
#define IDC_TOAST 336

#endif
