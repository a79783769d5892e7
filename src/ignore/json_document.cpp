#include "ignore/json_document.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace ignore {
namespace {

using nlohmann::json;

// The text's bytes as the parser reads them, one at a time, counted: when
// the parser hands over a member's name, the count ends at its closing
// quote (the parser has looked no further).
class TCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    TCountingIterator(const char* at, size_t* read) : FAt(at), FRead(read) {}
    reference operator*() const { return *FAt; }
    TCountingIterator& operator++() {
        ++FAt;
        ++*FRead;
        return *this;
    }
    TCountingIterator operator++(int) {
        TCountingIterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const TCountingIterator& a, const TCountingIterator& b) {
        return a.FAt == b.FAt;
    }

private:
    const char* FAt;
    size_t* FRead;
};

// The parser's events, built into the document as json::parse builds it.
// Each open array or object is the last value of the one that holds it, so
// it stays where it is until it is closed.
class TDocumentReader {
public:
    TDocumentReader(std::string_view bytes, const size_t& read, json& document)
        : FBytes(bytes), FRead(read), FDocument(document) {}

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool value) { return Put(value) != nullptr; }
    bool number_integer(json::number_integer_t value) { return Put(value) != nullptr; }
    bool number_unsigned(json::number_unsigned_t value) { return Put(value) != nullptr; }
    bool number_float(json::number_float_t value, const json::string_t& /*text*/) {
        return Put(value) != nullptr;
    }
    bool string(json::string_t& value) { return Put(value) != nullptr; }
    bool binary(json::binary_t& value) { return Put(json::binary(value)) != nullptr; }

    bool start_object(size_t /*count*/) {
        FOpen.push_back(Put(json::object()));
        return true;
    }
    bool key(json::string_t& name) {
        // The object so far holds every member named before this one.
        auto& members = FOpen.back()->get_ref<json::object_t&>();
        const auto [member, added] = members.emplace(name, nullptr);
        if (!added) throw EDuplicateMember{name, PlaceOfLastRead(FBytes, FRead).Line};
        FMember = &member->second;
        return true;
    }
    bool end_object() {
        FOpen.pop_back();
        return true;
    }
    bool start_array(size_t /*count*/) {
        FOpen.push_back(Put(json::array()));
        return true;
    }
    bool end_array() {
        FOpen.pop_back();
        return true;
    }

    template <class TException>
    bool parse_error(size_t /*byte*/, const std::string& /*token*/, const TException& error) {
        throw error;  // as json::parse throws it: its byte says where
    }

private:
    // Puts a value where the text has it: the document, the next element of
    // the open array, or the member just named.
    json* Put(json value) {
        if (FOpen.empty()) {
            FDocument = std::move(value);
            return &FDocument;
        }
        json& open = *FOpen.back();
        if (open.is_array()) {
            auto& elements = open.get_ref<json::array_t&>();
            elements.push_back(std::move(value));
            return &elements.back();
        }
        *FMember = std::move(value);
        return FMember;
    }

    std::string_view FBytes;
    const size_t& FRead;
    json& FDocument;
    std::vector<json*> FOpen;  // the open arrays and objects, outermost first
    json* FMember = nullptr;   // the member just named in the innermost object
};

}  // namespace

TTextPlace PlaceOfLastRead(std::string_view bytes, size_t read) {
    const size_t end = std::min(read > 0 ? read - 1 : 0, bytes.size());
    const std::string_view before = bytes.substr(0, end);
    const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
    const size_t lineStart = before.rfind('\n');
    return {line, end - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1};
}

json ParseJsonDocument(std::string_view bytes) {
    json document;
    size_t read = 0;
    TDocumentReader reader(bytes, read, document);
    json::sax_parse(TCountingIterator(bytes.data(), &read),
                    TCountingIterator(bytes.data() + bytes.size(), &read), &reader);
    return document;
}

}  // namespace ignore
