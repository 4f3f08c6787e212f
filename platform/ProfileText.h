// The text of a profile (.ini) file as the profile functions read it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Code page 932 text of a profile file's bytes. Like Windows, a file that
// starts with a byte order mark is Unicode: UTF-16LE (FF FE), UTF-16BE
// (FE FF) or UTF-8 (EF BB BF); the mark is dropped and the text converted.
// A character that has no code page 932 form, or bytes that are no valid
// Unicode, become '?', as Windows' conversion writes its default character:
// the line stays and its value cannot pass for another. Any other file is
// code page 932 already and is returned unchanged.
std::string ProfileTextAsCp932(std::string_view bytes);

}  // namespace platform
