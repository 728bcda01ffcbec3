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
#define IDC_PROGRESSINST 1303

// Uninstaller page.
#define IDC_LABEL11 1400
#define IDC_MEMOODINST 1401
#define IDC_BODINST 1402
#define IDC_BUTTON2 1403

// Designer: fields that start-up also fills.
#define IDC_ETYTUL 1500
#define IDC_ESH 1501

// Designer: the page control and its pages.
#define IDC_PAGECONTROL1 1510
#define IDC_TSSTART 1511
#define IDC_TSLIC 1512
#define IDC_TSFILES 1513
#define IDC_TSRG 1514
#define IDC_TSKOMEND 1515
#define IDC_TSEND 1516
// Page "Start".
#define IDC_SBLOAD 1520
#define IDC_SBLOADADD 1521
#define IDC_SBASSOC 1522
#define IDC_LTYTULCAPTION 1523
#define IDC_LBANERCAPTION 1524
#define IDC_EBANER 1525
#define IDC_SBBANER 1526
// Page "Licencja".
#define IDC_LLICCAPTION 1530
#define IDC_ELIC 1531
#define IDC_SBLIC 1532
// Page "Pliki".
#define IDC_LFILESCAPTION 1540
#define IDC_LMASTERROOTCAPTION 1541
#define IDC_EMASTERROOT 1542
#define IDC_LESHCAPTION 1543
#define IDC_LBFILESFRAME 1544
#define IDC_LBFILES 1545
#define IDC_SBADDFILE 1546
#define IDC_SBADDFOLDER 1547
// Page "Rejestr".
#define IDC_LRGCAPTION 1550
#define IDC_VLEREG 1551
#define IDC_VLEREGEDITOR 1552
#define IDC_SBWCZYTAJRG 1553
#define IDC_SBCLEARRG 1554
// Page "Komendy".
#define IDC_LKOMENDCAPTION 1560
#define IDC_MEMOKOMEND 1561
#define IDC_LDEINSTCAPTION 1562
#define IDC_MEMODEINST 1563
// Page "Koniec".
#define IDC_SBSAVE 1570
#define IDC_SBSAVETOPAYLOAD 1571
// The build's progress window.
#define IDC_BUILDPROGRESSLINE 1580
#define IDC_BUILDPROGRESSBAR 1581
#define IDC_BUILDCANCEL 1582
// Page "Start": the product's version and publisher.
#define IDC_LWERSJACAPTION 1590
#define IDC_EWERSJA 1591
#define IDC_LWYDAWCACAPTION 1592
#define IDC_EWYDAWCA 1593
