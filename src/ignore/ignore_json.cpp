/*
 * Turns the list's JSON text into entries and back. ParseIgnoreList has the whole document parsed
 * first; then TParser walks it, adding each entry to the caller's list as it goes and stopping at
 * the first thing wrong, after which the entries added so far are cleared. Problems reach the
 * caller's TMessage through Fail, whether TParser finds them or parsing throws. IgnoreListJson
 * goes the other way and writes just the members TParser accepts, so the two must change together.
 */
#include "ignore/ignore_json.h"

#include <nlohmann/json.hpp>

#include "ignore/json_document.h"
#include "ignore/utf8.h"

namespace ignore {
namespace {

using nlohmann::json;

using base::TMessage;
using base::TMessageId;

// A text for a message: the file's own UTF-8, which the parser has checked.
std::wstring Wide(std::string_view utf8) {
    std::wstring text;
    Utf8ToUtf16(utf8, text);
    return text;
}

// Counts from 0, as the array does: the third key is keys[2].
std::wstring Place(const char* array, size_t index) {
    return Wide(array) + L"[" + std::to_wstring(index) + L"]";
}

// A parse error, where it stands: the last byte the parser read.
TMessage NotJsonAt(std::string_view bytes, size_t byte) {
    const TTextPlace place = PlaceOfLastRead(bytes, byte);
    return TMessage(TMessageId::miIgnoreNotJsonAt,
                    {std::to_wstring(place.Line), std::to_wstring(place.Column)});
}

class TParser {
public:
    TParser(TIgnoreList& list, TMessage& problem) : FList(list), FProblem(problem) {}

    bool Document(const json& document) {
        if (!document.is_object()) return Fail(TMessage(TMessageId::miIgnoreNotObject));
        for (const auto& member : document.items())
            if (member.key() != "version" && member.key() != "keys" && member.key() != "values")
                return Fail(TMessage(TMessageId::miIgnoreUnknownMember, {Wide(member.key())}));
        const auto version = document.find("version");
        if (version == document.end())
            return Fail(TMessage(TMessageId::miIgnoreNoMember, {L"version"}));
        // Only the integer 1 passes: 1.0 is a floating-point number and "1" a string, and both are
        // refused. dump gives the value as JSON, so a string shows its quotes in the message.
        if (!version->is_number_integer() || version->get<long long>() != 1)
            return Fail(TMessage(TMessageId::miIgnoreWrongVersion, {Wide(version->dump())}));
        // Both arrays must be there, even when empty. Values does not run after Keys has failed,
        // so the first problem stands.
        return Keys(document) && Values(document);
    }

    bool Fail(TMessage problem) {
        FProblem = std::move(problem);
        return false;
    }

private:
    const json* Array(const json& document, const char* name) {
        const auto member = document.find(name);
        if (member == document.end()) {
            Fail(TMessage(TMessageId::miIgnoreNoMember, {Wide(name)}));
            return nullptr;
        }
        if (!member->is_array()) {
            Fail(TMessage(TMessageId::miIgnoreNotList, {Wide(name)}));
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
            // is_string comes first because get_ref throws on another type, which would end as
            // miIgnoreNotJson without the place.
            if (!key.is_string() || !Utf8ToUtf16(key.get_ref<const std::string&>(), text))
                return Fail(TMessage(TMessageId::miIgnoreNotText, {Place("keys", i)}));
            // A key listed twice answers aoPresent, which passes: the list holds it once.
            if (FList.AddKey(text) == TAddOutcome::aoRefused)
                return Fail(TMessage(TMessageId::miIgnoreKeyOutside,
                                     {Place("keys", i), Wide(key.get_ref<const std::string&>())}));
        }
        return true;
    }

    bool Values(const json& document) {
        const json* values = Array(document, "values");
        if (!values) return false;
        for (size_t i = 0; i < values->size(); ++i) {
            const json& value = (*values)[i];
            const std::wstring place = Place("values", i);
            if (!value.is_object()) return Fail(TMessage(TMessageId::miIgnoreNotEntry, {place}));
            for (const auto& member : value.items())
                if (member.key() != "key" && member.key() != "name")
                    return Fail(TMessage(TMessageId::miIgnoreEntryUnknownMember,
                                         {place, Wide(member.key())}));
            const auto key = value.find("key");
            const auto name = value.find("name");
            std::wstring keyText, nameText;
            // The order matters: each iterator is compared with end before it is read, and the
            // type is checked before get_ref. An empty name passes, since it stands for the key's
            // default value.
            if (key == value.end() || name == value.end() || !key->is_string() ||
                !name->is_string() || !Utf8ToUtf16(key->get_ref<const std::string&>(), keyText) ||
                !Utf8ToUtf16(name->get_ref<const std::string&>(), nameText))
                return Fail(TMessage(TMessageId::miIgnoreEntryIncomplete, {place}));
            if (FList.AddValue(keyText, nameText) == TAddOutcome::aoRefused)
                return Fail(TMessage(TMessageId::miIgnoreEntryKeyOutside,
                                     {place, Wide(key->get_ref<const std::string&>())}));
        }
        return true;
    }

    TIgnoreList& FList;
    TMessage& FProblem;
};

}  // namespace

bool ParseIgnoreList(std::string_view bytes, TIgnoreList& list, TMessage& problem) {
    list.Clear();
    problem = TMessage();
    TParser parser(list, problem);
    bool parsed = false;
    try {
        parsed = parser.Document(ParseJsonDocument(bytes));
    } catch (const EDuplicateMember& duplicate) {
        parsed = parser.Fail(TMessage(TMessageId::miIgnoreDuplicateMember,
                                      {Wide(duplicate.Name), std::to_wstring(duplicate.Line)}));
    } catch (const json::parse_error& error) {
        // parse_error derives from json::exception, so its handler stands first; the other way
        // round the line and column would be lost.
        parsed = parser.Fail(NotJsonAt(bytes, error.byte));
    } catch (const json::exception&) {
        parsed = parser.Fail(TMessage(TMessageId::miIgnoreNotJson));
    }
    if (!parsed) list.Clear();
    return parsed;
}

std::optional<std::string> IgnoreListJson(const TIgnoreList& list) {
    // ordered_json keeps the order of insertion; plain json sorts members by name and would put
    // "version" last.
    nlohmann::ordered_json document;
    document["version"] = 1;
    // Made even for an empty list, since TParser refuses a document without the member.
    document["keys"] = nlohmann::ordered_json::array();
    document["values"] = nlohmann::ordered_json::array();
    std::string key, name;
    for (const TIgnoreEntry& entry : list.Entries()) {
        // One text that does not convert gives up the whole list, so no list is written with an
        // entry missing.
        if (!Utf16ToUtf8(entry.Key, key) || !Utf16ToUtf8(entry.Name, name)) return std::nullopt;
        if (entry.Kind == TIgnoreKind::ikKey)
            document["keys"].push_back(key);
        else
            document["values"].push_back(nlohmann::ordered_json{{"key", key}, {"name", name}});
    }
    return document.dump(2) + "\n";
}

}  // namespace ignore
