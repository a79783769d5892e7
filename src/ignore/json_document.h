// A JSON text read whole into an nlohmann::json, as json::parse reads it,
// except that an object naming one member twice is refused: json::parse
// silently keeps the last. Names compare exactly, as JSON compares them
// ("keys" and "Keys" are two members).
//
// Error model: ParseJsonDocument throws what json::parse throws for a text
// that is not JSON (json::parse_error, whose byte is where it stopped being
// JSON, and the library's other exceptions), EDuplicateMember for a member
// named a second time in one object at any depth, and std::bad_alloc.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace ignore {

struct EDuplicateMember {
    std::string Name;  // as the file has it, UTF-8
    size_t Line;       // from 1: the line of its second name
};

// The line (from 1) and column (from 1, in bytes) of the last of the first
// `read` bytes of `bytes`; of the first byte when none was read.
struct TTextPlace {
    size_t Line;
    size_t Column;
};
TTextPlace PlaceOfLastRead(std::string_view bytes, size_t read);

nlohmann::json ParseJsonDocument(std::string_view bytes);

}  // namespace ignore
