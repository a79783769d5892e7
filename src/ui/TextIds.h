// The identifiers of the window's texts in the string table (res/texts.rc).
// Kept as macros: the resource script reads them too.
//
// A counted sentence has one id per plural form of the language, from its
// first id on (ui/PluralRule.h gives how many and which): English and
// German one, other; French one (0 and 1), other; Russian one, few, many;
// Japanese and Chinese one form. Its ids are a block of four apart from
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
