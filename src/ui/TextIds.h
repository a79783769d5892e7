// The identifiers of the window's texts in the string table (res/texts.rc).
// Kept as macros: the resource script reads them too.
//
// A counted sentence has one id per plural form of the language, from its
// first id on (ui/PluralRule.h gives how many and which): English, German
// and Spanish one, other; French one (0 and 1), other; Russian one, few,
// many; Japanese and Chinese one form. Its ids are a block of four apart from
// the next text.
//
// Error model: none; constants only.
#pragma once

// The main window: buttons, the list's hint and columns, the details panel.
#define IDS_START 1000
#define IDS_STOP 1001
#define IDS_REMOVE 1002
#define IDS_LIST_HINT 1003
#define IDS_COLUMN_KEY 1010
#define IDS_COLUMN_MODIFIED 1011
#define IDS_COLUMN_NAME 1012
#define IDS_COLUMN_DATA 1013
#define IDS_DETAIL_KEY 1020
#define IDS_DETAIL_MODIFIED 1021
#define IDS_DETAIL_NAME 1022
#define IDS_DETAIL_DATA 1023

// The main window's menu bar and the list's context menu.
#define IDS_MENU_EXIT 1100
#define IDS_MENU_SETTINGS 1101
#define IDS_MENU_SHOW_GRID 1102
#define IDS_MENU_THOROUGH_SCAN 1103
#define IDS_MENU_IGNORE_LIST 1104
#define IDS_MENU_BACKUPS 1105
#define IDS_MENU_ABOUT 1106
#define IDS_CONTEXT_REMOVE 1110
#define IDS_CONTEXT_COPY 1111
#define IDS_CONTEXT_IGNORE_VALUE 1112
#define IDS_CONTEXT_IGNORE_KEY 1113
#define IDS_CONTEXT_OPEN_IN_REGEDIT 1114

// The boxes' captions, for every window.
#define IDS_BOX_INFORMATION 2000
#define IDS_BOX_WARNING 2001
#define IDS_BOX_ERROR 2002

// The main window's status line.
#define IDS_STATUS_FOUND 2010

// The About box ("Orvane" itself is the product's name, not translated).
#define IDS_ABOUT_FREEWARE 2100
#define IDS_ABOUT_TESTED_ON 2101
#define IDS_ABOUT_EMAIL 2102
#define IDS_ABOUT_HOMEPAGE 2103
#define IDS_ABOUT_OK 2104

// The Backups window: caption, columns, cells, buttons and its questions.
#define IDS_BACKUPS_CAPTION 2200
#define IDS_BACKUPS_COLUMN_DATE 2201
#define IDS_BACKUPS_COLUMN_VALUES 2202
#define IDS_BACKUPS_COLUMN_KEY 2203
#define IDS_BACKUPS_COLUMN_NAME 2204
#define IDS_BACKUPS_COLUMN_DATA 2205
#define IDS_BACKUPS_NONE 2206
#define IDS_BACKUPS_RESTORE 2207
#define IDS_BACKUPS_DELETE 2208
#define IDS_BACKUPS_CLOSE 2209
#define IDS_BACKUPS_ASK_RECYCLE 2210
#define IDS_BACKUPS_RECYCLE_FAILED 2211
#define IDS_BACKUPS_UNREADABLE 2212
#define IDS_BACKUPS_BINARY 2216  // counted, to 2219

// The Ignore List window.
#define IDS_IGNORE_CAPTION 2300
#define IDS_IGNORE_COLUMN_KEY 2301
#define IDS_IGNORE_COLUMN_VALUE 2302
#define IDS_IGNORE_WHOLE_KEY 2303
#define IDS_IGNORE_DEFAULT_VALUE 2304
#define IDS_IGNORE_STOP 2305
#define IDS_IGNORE_CLOSE 2306

// Opening the Registry Editor.
#define IDS_REGEDIT_NO_WINDOWS_FOLDER 2400
#define IDS_REGEDIT_CANNOT_SAVE 2401
#define IDS_REGEDIT_CANNOT_SAVE_BECAUSE 2402

// Copying rows to the clipboard.
#define IDS_CLIPBOARD_NO_MEMORY 2500
#define IDS_CLIPBOARD_CANNOT_OPEN 2501
#define IDS_CLIPBOARD_CANNOT_PLACE 2502

// The program's start.
#define IDS_UNKNOWN_ERROR 2600
