#pragma once
// Control identifiers of the main window. Tests find controls by these.

// Banner strip and pages.
#define IDC_PANEL1 1000
#define IDC_BANER 1001
#define IDC_LTYTUL 1002
#define IDC_PANEL0 1010
#define IDC_PANELLIC 1011
#define IDC_PANELKONF 1012
#define IDC_PANELINST 1013
#define IDC_PANELDEINST 1014

// Licence page.
#define IDC_LABEL1 1100
#define IDC_RELIC 1101
#define IDC_CBLIC 1102
#define IDC_BOK 1103
#define IDC_BCANCEL 1104

// Configuration page.
#define IDC_LABEL2 1200
#define IDC_EFOLDER 1201
#define IDC_CBIKONAPULP 1202
#define IDC_CBFOLDSTART 1203
#define IDC_BOK2 1204
#define IDC_BCANCEL2 1205
#define IDC_BWSTECZ2 1206
#define IDC_SPEEDBUTTON1 1207

// Progress page.
#define IDC_LABEL3 1300
#define IDC_BZAK 1301
#define IDC_MEMOINST 1302

// Uninstaller page.
#define IDC_LABEL11 1400
#define IDC_MEMOODINST 1401
#define IDC_BODINST 1402
#define IDC_BUTTON2 1403

// Designer: fields that start-up also fills.
#define IDC_ETYTUL 1500
#define IDC_ESH 1501
