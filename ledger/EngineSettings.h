// The ledger's engine_setting values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ledger {

// The value (UTF-8) of an engine_setting key, nullopt when absent.
// 0, kNotConnected or kStorageError.
int ReadEngineSetting(std::string_view key, std::optional<std::string>* value);

}  // namespace ledger
