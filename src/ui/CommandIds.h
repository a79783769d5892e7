// The main window's control and command identifiers: its buttons, list,
// fields and labels, its menu items and the items of the findings list's
// context menu.
//
// Error model: none; constants only.
#pragma once

#include <windows.h>

namespace ui {

// Control and menu identifiers. Start and Stop carry IDOK and IDCANCEL so
// that Enter and Escape reach them.
enum : int {
    idStartBtn = IDOK,
    idStopBtn = IDCANCEL,
    idRemoveBtn = 10,
    idEnhListView1 = 11,
    idStatusBar1 = 12,
    idEdit1 = 21,
    idEdit2,
    idEdit3,
    idEdit4,
    idLabel1 = 31,
    idLabel2,
    idLabel3,
    idLabel4,
    idFile1 = 101,
    idShowGrid1 = 102,
    idAbout1 = 103,
    idIgnoreList1 = 104,    // Settings: the Ignore List window
    idBackups1 = 105,       // Settings: the Backups window
    idThoroughScan1 = 106,  // Settings: the check of the next scans
    // The findings list's context menu; its Remove is the Remove command.
    idRemove1 = idRemoveBtn,
    idCopy1 = 111,
    idOpenInRegistryEditor1 = 112,
    idIgnoreValue1 = 113,
    idIgnoreKey1 = 114,
    idSelectFolder1 = 115,  // the rows of the focused row's missing folder
};

}  // namespace ui
