// Reads the product name and version from the accounting application's
// product information file "SUPPORT.INF" in the current directory (the
// program's folder). Only the first 30000 bytes of the file count.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class SupportInfoReader {
public:
    static constexpr const char* kFileName = "SUPPORT.INF";
    static constexpr std::size_t kReadLimit = 30000;

    // applicationName is the caption of the memory-shortage message box
    // (the executable's name, e.g. "TaxBridgePlus").
    explicit SupportInfoReader(std::string applicationName = {});

    // The value after "[=製品名=]" up to the end of its line; empty when the
    // file, the tag or the value is missing.
    std::string ProductName();
    // The value after "[=製品ﾊﾞｰｼﾞｮﾝ=]"; empty as above.
    std::string ProductVersion();

private:
    // Reads the file once; false when the buffer cannot be had or the file
    // cannot be read. A later call does not read again unless the buffer
    // could not be had.
    bool Load();
    std::string FindValue(std::string_view tag);

    std::string m_strApplicationName;
    bool m_bAllocated = false;
    std::string m_data;  // the bytes read, CR LF and 1A replaced by NUL
};
