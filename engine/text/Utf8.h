#pragma once
// UTF-8 writing shared by the text layers.

#include <string>

namespace engine::text {

// Appends the UTF-8 form of `codePoint`. A surrogate is written as its three-byte form, as the
// code point it is; callers that must not produce one check before.
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine::text
