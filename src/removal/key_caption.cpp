#include "removal/key_caption.h"

#include "scan/key_path.h"
#include "scan/roots.h"

namespace removal {

TKeyCaption SplitKeyCaption(std::wstring_view keyText) {
    // Without a ":" the root name is empty and the path starts at the second
    // character, as if the colon stood just before the text.
    const size_t colon = keyText.find(L':');
    const std::wstring_view rootName =
        colon == std::wstring_view::npos ? std::wstring_view() : keyText.substr(0, colon);
    const size_t start = colon == std::wstring_view::npos ? 1 : colon + 2;
    const std::wstring_view path =
        start < keyText.size() ? keyText.substr(start) : std::wstring_view();
    return TKeyCaption{scan::RootHandleOf(rootName), scan::AddLeadingBackslash(path)};
}

}  // namespace removal
