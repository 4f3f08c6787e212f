#include "xml/SupportInfoReader.h"

#include <exception>
#include <new>
#include <utility>

#include "platform/Cp932.h"
#include "platform/File.h"
#include "platform/WindowSystem.h"

SupportInfoReader::SupportInfoReader(std::string applicationName)
    : m_strApplicationName(std::move(applicationName))
{
}

std::string SupportInfoReader::ProductName()
{
    return FindValue("[=製品名=]");
}

std::string SupportInfoReader::ProductVersion()
{
    return FindValue("[=製品ﾊﾞｰｼﾞｮﾝ=]");
}

bool SupportInfoReader::Load()
{
    if (m_bAllocated)
        return !m_data.empty();
    try {
        m_data.resize(kReadLimit);
    } catch (const std::bad_alloc&) {
        platform::CurrentWindowSystem().MessageBox(nullptr, "ﾒﾓﾘが不足しています。", m_strApplicationName,
                                                   win32::MB_OK | win32::MB_ICONWARNING);
        return false;
    }
    m_bAllocated = true;

    std::size_t length = 0;
    try {
        // Only a regular file is read: a named pipe would wait for a writer
        // and a device might never end, so either counts as no file.
        platform::File file;
        if (!platform::IsRegularFile(kFileName) ||
            !file.Open(kFileName, platform::File::modeRead | platform::File::shareDenyNone)) {
            m_data.clear();
            return false;
        }
        while (length < kReadLimit) {
            const std::size_t count = file.Read(m_data.data() + length, kReadLimit - length);
            if (count == 0)
                break;
            length += count;
        }
    } catch (const std::exception&) {
        m_data.clear();
        return false;
    }
    m_data.resize(length);

    // Each line ends at its CR LF; an end-of-file mark ends a value like a line end.
    for (std::size_t i = 0; i < m_data.size(); ++i) {
        if (m_data[i] == '\r' && i + 1 < m_data.size() && m_data[i + 1] == '\n') {
            m_data[i] = '\0';
            m_data[++i] = '\0';
        } else if (m_data[i] == '\x1A') {
            m_data[i] = '\0';
        }
    }
    return !m_data.empty();
}

std::string SupportInfoReader::FindValue(std::string_view tag)
{
    if (!Load())
        return {};
    const std::size_t found = m_data.find(tag);
    if (found == std::string::npos)
        return {};
    const std::size_t start = found + tag.size();
    // A lone CR or LF ends the value too: a value never spans lines.
    const std::size_t end = m_data.find_first_of(std::string_view("\0\r\n", 3), start);
    std::string value = m_data.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A value cut by the read limit never ends with half a character.
    std::size_t whole = 0;
    while (whole < value.size()) {
        const std::size_t width = cp932::IsLeadByte(static_cast<unsigned char>(value[whole])) ? 2 : 1;
        if (whole + width > value.size())
            break;
        whole += width;
    }
    value.resize(whole);
    return value;
}
