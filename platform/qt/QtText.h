// Texts between the component (code page 932 bytes) and Qt (UTF-16). Every
// conversion at the Qt edge goes through these two functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace platform::qt {

// The text of code page 932 bytes; undecodable bytes become U+FFFD.
QString FromCp932(std::string_view sjis);
// The code page 932 form of a text; nullopt when a character has none.
std::optional<std::string> ToCp932(const QString& text);

}  // namespace platform::qt
