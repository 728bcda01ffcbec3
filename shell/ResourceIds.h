#pragma once
// Identifiers of the program's resources (string table, icon, manifest).

#define IDI_MAINICON 1

// Captions of the message dialog kinds: warning, error, information, confirmation.
#define IDS_KIND_WARNING 100
#define IDS_KIND_ERROR 101
#define IDS_KIND_INFORMATION 102
#define IDS_KIND_CONFIRMATION 103

// Button captions in button-kind order: Yes, No, OK, Cancel, Abort, Retry,
// Ignore, All, NoToAll, YesToAll, Help.
#define IDS_BUTTON_FIRST 110

// Shell start errors: IDS_SHELL_ERROR_BASE + the code for the codes that have a
// text of their own, IDS_SHELL_ERROR_OTHER for any other code up to 32.
#define IDS_SHELL_ERROR_BASE 200
#define IDS_SHELL_ERROR_OTHER 299
