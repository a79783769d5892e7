/*
 * Turns backups and registry values into the cell texts and rows a list shows, reading a value's
 * raw bytes by its type and falling back to a byte count where type or size does not fit.
 */
#include "ui/BackupRows.h"

#include <cstring>
#include <cwchar>

#include "restore/reg_reader.h"
#include "scan/key_caption.h"
#include "ui/Texts.h"

namespace ui {

std::wstring ValuesText(const restore::TBackupListItem& backup) {
    return backup.Readable ? std::to_wstring(backup.ValueCount) : Text(IDS_BACKUPS_UNREADABLE);
}

std::wstring DataText(const scan::TRawValue& value) {
    const std::vector<BYTE>& data = value.Data;
    switch (value.Type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        // An odd last byte is dropped, so 5 bytes give two characters; without a NUL the whole
        // text is kept.
        std::wstring text(data.size() / sizeof(wchar_t), L'\0');
        if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
        return text.substr(0, text.find(L'\0'));
    }
    case REG_DWORD:
        if (data.size() == sizeof(DWORD)) {
            DWORD number = 0;
            std::memcpy(&number, data.data(), sizeof(number));
            wchar_t text[32] = {};
            std::swprintf(text, 32, L"0x%08lx (%lu)", static_cast<unsigned long>(number),
                          static_cast<unsigned long>(number));
            return text;
        }
        // A dword of any other size, say 3 bytes, is shown as binary.
        break;
    default: break;
    }
    return CountedText(IDS_BACKUPS_BINARY, data.size());
}

std::vector<TBackupRow> BackupRowsOf(const std::vector<removal::TBackupKey>& keys,
                                     const std::function<void()>& pump) {
    std::vector<TBackupRow> rows;
    rows.reserve(restore::ValueCount(keys));
    for (const removal::TBackupKey& key : keys) {
        const scan::TRegistryKey where = scan::SplitFullKeyName(key.Name);
        for (const removal::TBackupValue& value : key.Values) {
            // Also runs before the first row, since 0 % kPumpLines is 0; a key without values adds
            // no row.
            if (pump && rows.size() % restore::kPumpLines == 0) pump();
            rows.push_back({where, value.Name, DataText(value.Value)});
        }
    }
    return rows;
}

}  // namespace ui
