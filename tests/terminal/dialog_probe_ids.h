/*
 * Gives the probe's dialog template and its controls distinct numbers.
 */
#pragma once

#define IDD_PROBE 200
#define IDC_PROBE_TEXT 201
#define IDC_PROBE_WORK 202
#define IDC_PROBE_OFF 203
#define IDC_PROBE_LIST 204
