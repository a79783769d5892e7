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
#define IDS_COLUMN_KIND 1014
// What a row belongs to (the Kind column), in the order of
// scan::TFindingKind from IDS_KIND_INSTALLER on (to 1043), and a Windows
// Installer row that names its product.
#define IDS_KIND_INSTALLER 1030
#define IDS_KIND_INSTALLER_PRODUCT 1044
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
#define IDS_CONTEXT_SELECT_FOLDER 1115

// The boxes' captions, for every window.
#define IDS_BOX_INFORMATION 2000
#define IDS_BOX_WARNING 2001
#define IDS_BOX_ERROR 2002

// The main window's status line.
#define IDS_STATUS_FOUND 2010
#define IDS_STATUS_FOLDER_ROWS 2012  // counted, to 2015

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

// What the layers below the window report (base/message.h), worded by
// ui/MessageTexts.h: one range per layer, from 3000 on. A few outcomes take
// a text above instead (the box's caption, the unknown error, the status
// line's count).

// Every layer: an error the system has no text for. The window layer's own.
#define IDS_ERROR_CODE 3000
#define IDS_CANNOT_REGISTER_CLASS 3001
#define IDS_CANNOT_CREATE_WINDOW 3002
#define IDS_CANNOT_CREATE_CONTROL 3003

// The scan: its status line, its box, the errors that end it, and why a
// row is listed.
#define IDS_SCAN_NOTHING_FOUND 3100
#define IDS_SCAN_ANALYZING 3101
#define IDS_SCAN_CANNOT_OPEN_KEY 3102
#define IDS_SCAN_READ_FAILED 3103
#define IDS_SCAN_INVALID_TYPE 3104
#define IDS_MISSING_FOLDER 3110
#define IDS_MISSING_FILE 3111
#define IDS_NAME_MISSING_FOLDER 3112
#define IDS_NAME_MISSING_FILE 3113

// The Remove command and its backup.
#define IDS_REMOVE_QUESTION 3200  // counted, to 3203
#define IDS_REMOVE_LEFT 3204      // counted, to 3207
#define IDS_REMOVE_QUESTION_ONE 3208
#define IDS_REMOVE_NO_SELECTION 3209
#define IDS_REMOVE_CANNOT_OPEN_KEY 3210
#define IDS_BACKUP_NOT_WRITTEN 3211
#define IDS_BACKUP_NOT_WRITTEN_NO_REASON 3212
#define IDS_REMOVE_ONLY_PROTECTED 3220  // counted, to 3223
#define IDS_REMOVE_PROTECTED_STAY 3224  // counted, to 3227
#define IDS_REMOVE_QUESTION_PROTECTED 3228

// Restore, and moving a backup to the Recycle Bin.
#define IDS_RESTORE_CONFLICTS 3300  // counted, to 3303
#define IDS_RESTORE_RESTORED 3304   // counted, to 3307
#define IDS_RESTORE_LEFT 3308       // counted, to 3311
#define IDS_RESTORE_FAILED 3312     // counted, to 3315
#define IDS_RESTORE_UNREADABLE 3316
#define IDS_RESTORE_BACKUP_NOT_WRITTEN 3317
#define IDS_RESTORE_SUMMARY 3318
#define IDS_RESTORE_SUMMARY_FAILED 3319
#define IDS_RECYCLE_STILL_THERE 3320
#define IDS_RECYCLE_SHELL_ERROR 3321
#define IDS_RESTORE_OTHER_TYPE 3322

// What is wrong with a backup file.
#define IDS_REG_EMPTY 3400
#define IDS_REG_ENDS_IN_LINE 3401
#define IDS_REG_LONE_LINE_BREAK 3402
#define IDS_REG_UNKNOWN_ESCAPE 3403
#define IDS_REG_UNCLOSED_QUOTE 3404
#define IDS_REG_MALFORMED_HEX 3405
#define IDS_REG_HEX_ENDS_IN_COMMA 3406
#define IDS_REG_ENDS_IN_VALUE 3407
#define IDS_REG_HEX_WITHOUT_SPACES 3408
#define IDS_REG_TEXT_AFTER_QUOTE 3409
#define IDS_REG_MALFORMED_DWORD 3410
#define IDS_REG_UNKNOWN_DATA 3411
#define IDS_REG_NO_EQUALS 3412
#define IDS_REG_OTHER_HEADER 3413
#define IDS_REG_ENDS_AFTER_HEADER 3414
#define IDS_REG_NO_BLANK_AFTER_HEADER 3415
#define IDS_REG_OUTSIDE_KEY 3416
#define IDS_REG_OTHER_ROOT 3417
#define IDS_REG_NO_VALUE 3418
#define IDS_REG_ENDS_IN_KEY 3419
#define IDS_REG_NO_BYTE_ORDER_MARK 3420
#define IDS_REG_ENDS_IN_CHARACTER 3421
#define IDS_REG_TOO_LARGE 3422
#define IDS_REG_OUTSIDE_SOFTWARE 3423
#define IDS_REG_NOT_STRING 3424

// The ignore list's file, and what is wrong with one.
#define IDS_IGNORE_FILE_DAMAGED 3500
#define IDS_IGNORE_FILE_SURROGATE 3501
#define IDS_IGNORE_FILE_NOT_KEPT 3502
#define IDS_IGNORE_FILE_NOT_WRITTEN 3503
#define IDS_IGNORE_FILE_NOT_WRITTEN_KEPT 3504
#define IDS_IGNORE_FILE_CANNOT_OPEN 3510
#define IDS_IGNORE_FILE_CANNOT_READ 3511
#define IDS_IGNORE_FILE_TOO_LARGE 3512
#define IDS_IGNORE_FILE_NOT_JSON_AT 3513
#define IDS_IGNORE_FILE_NOT_JSON 3514
#define IDS_IGNORE_FILE_NOT_OBJECT 3515
#define IDS_IGNORE_FILE_UNKNOWN_MEMBER 3516
#define IDS_IGNORE_FILE_NO_MEMBER 3517
#define IDS_IGNORE_FILE_WRONG_VERSION 3518
#define IDS_IGNORE_FILE_NOT_LIST 3519
#define IDS_IGNORE_FILE_NOT_TEXT 3520
#define IDS_IGNORE_FILE_KEY_OUTSIDE 3521
#define IDS_IGNORE_FILE_NOT_ENTRY 3522
#define IDS_IGNORE_FILE_ENTRY_UNKNOWN_MEMBER 3523
#define IDS_IGNORE_FILE_ENTRY_INCOMPLETE 3524
#define IDS_IGNORE_FILE_ENTRY_KEY_OUTSIDE 3525
#define IDS_IGNORE_FILE_DUPLICATE_MEMBER 3526
