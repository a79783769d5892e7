#include "ignore/ignore_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "ignore/utf8.h"

namespace ignore {
namespace {

using nlohmann::json;

constexpr wchar_t kRoots[] = L"HKEY_CURRENT_USER, HKEY_USERS or HKEY_LOCAL_MACHINE";

// A text for a message: the file's own UTF-8, which the parser has checked.
std::wstring Wide(std::string_view utf8) {
    std::wstring text;
    Utf8ToUtf16(utf8, text);
    return text;
}

std::wstring Quoted(std::string_view utf8) { return L"\"" + Wide(utf8) + L"\""; }

std::wstring Place(const char* array, size_t index) {
    return Wide(array) + L"[" + std::to_wstring(index) + L"]";
}

// Where a parse error stands, as line and column (both from 1, columns in
// bytes) of the last byte the parser read.
std::wstring Position(std::string_view bytes, size_t byte) {
    const size_t end = std::min(byte > 0 ? byte - 1 : 0, bytes.size());
    const std::string_view before = bytes.substr(0, end);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    const size_t column = end - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
    return L"line " + std::to_wstring(line) + L", column " + std::to_wstring(column);
}

class TParser {
public:
    TParser(TIgnoreList& list, std::wstring& problem) : FList(list), FProblem(problem) {}

    bool Document(const json& document) {
        if (!document.is_object()) return Fail(L"it is not a JSON object");
        for (const auto& member : document.items())
            if (member.key() != "version" && member.key() != "keys" && member.key() != "values")
                return Fail(L"it holds an unknown member " + Quoted(member.key()));
        const auto version = document.find("version");
        if (version == document.end()) return Fail(L"it has no \"version\"");
        if (!version->is_number_integer() || version->get<long long>() != 1)
            return Fail(L"its \"version\" is " + Wide(version->dump()) + L", not 1");
        return Keys(document) && Values(document);
    }

    bool Fail(std::wstring problem) {
        FProblem = std::move(problem);
        return false;
    }

private:
    const json* Array(const json& document, const char* name) {
        const auto member = document.find(name);
        if (member == document.end()) {
            Fail(L"it has no " + Quoted(name));
            return nullptr;
        }
        if (!member->is_array()) {
            Fail(L"its " + Quoted(name) + L" is not a list");
            return nullptr;
        }
        return &*member;
    }

    bool Keys(const json& document) {
        const json* keys = Array(document, "keys");
        if (!keys) return false;
        for (size_t i = 0; i < keys->size(); ++i) {
            const json& key = (*keys)[i];
            std::wstring text;
            if (!key.is_string() || !Utf8ToUtf16(key.get_ref<const std::string&>(), text))
                return Fail(Place("keys", i) + L" is not a text");
            if (FList.AddKey(text) == TAddOutcome::aoRefused)
                return Fail(Place("keys", i) + L" " + Quoted(key.get_ref<const std::string&>()) +
                            L" is not a key of " + kRoots);
        }
        return true;
    }

    bool Values(const json& document) {
        const json* values = Array(document, "values");
        if (!values) return false;
        for (size_t i = 0; i < values->size(); ++i) {
            const json& value = (*values)[i];
            const std::wstring place = Place("values", i);
            if (!value.is_object()) return Fail(place + L" is not an object");
            for (const auto& member : value.items())
                if (member.key() != "key" && member.key() != "name")
                    return Fail(place + L" holds an unknown member " + Quoted(member.key()));
            const auto key = value.find("key");
            const auto name = value.find("name");
            std::wstring keyText, nameText;
            if (key == value.end() || name == value.end() || !key->is_string() ||
                !name->is_string() || !Utf8ToUtf16(key->get_ref<const std::string&>(), keyText) ||
                !Utf8ToUtf16(name->get_ref<const std::string&>(), nameText))
                return Fail(place + L" needs a \"key\" and a \"name\", both texts");
            if (FList.AddValue(keyText, nameText) == TAddOutcome::aoRefused)
                return Fail(place + L" has the key " + Quoted(key->get_ref<const std::string&>()) +
                            L", which is not a key of " + kRoots);
        }
        return true;
    }

    TIgnoreList& FList;
    std::wstring& FProblem;
};

}  // namespace

bool ParseIgnoreList(std::string_view bytes, TIgnoreList& list, std::wstring& problem) {
    list.Clear();
    problem.clear();
    TParser parser(list, problem);
    bool parsed = false;
    try {
        parsed = parser.Document(json::parse(bytes.begin(), bytes.end()));
    } catch (const json::parse_error& error) {
        parsed = parser.Fail(L"it is not JSON (" + Position(bytes, error.byte) + L")");
    } catch (const json::exception&) {
        parsed = parser.Fail(L"it is not JSON");
    }
    if (!parsed) list.Clear();
    return parsed;
}

std::optional<std::string> IgnoreListJson(const TIgnoreList& list) {
    nlohmann::ordered_json document;
    document["version"] = 1;
    document["keys"] = nlohmann::ordered_json::array();
    document["values"] = nlohmann::ordered_json::array();
    std::string key, name;
    for (const TIgnoreEntry& entry : list.Entries()) {
        if (!Utf16ToUtf8(entry.Key, key) || !Utf16ToUtf8(entry.Name, name)) return std::nullopt;
        if (entry.Kind == TIgnoreKind::ikKey)
            document["keys"].push_back(key);
        else
            document["values"].push_back(nlohmann::ordered_json{{"key", key}, {"name", name}});
    }
    return document.dump(2) + "\n";
}

}  // namespace ignore
