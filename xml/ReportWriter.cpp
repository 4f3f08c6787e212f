/*
 * Writes report lines into a platform::File the caller owns. Open or Bind attach the file;
 * StartElement, WriteElement and EndElement each compose one line through WriteLine and pass it to
 * WriteBytes; Commit and Close end the output. Any failure to compose or write closes the file,
 * and every write first checks IsOpen, so all later writes return 0 and the file ends at its last
 * whole line. Exceptions from the file are caught inside each method.
 */
#include "xml/ReportWriter.h"

#include <exception>

#include "platform/File.h"

ReportWriter::~ReportWriter()
{
    Close();
}

int ReportWriter::Open(platform::File* file, const char* path)
{
    // This check comes before Close, so a null argument leaves any earlier binding and path as
    // they were.
    if (file == nullptr || path == nullptr)
        return -1;
    Close();
    try {
        m_strPath = path;
        m_pFile = file;
        m_pFile->Close();  // a file object used before starts afresh
        const unsigned flags = platform::File::modeCreate | platform::File::modeWrite |
                               platform::File::shareExclusive;
        return m_pFile->Open(path, flags) ? 0 : -1;
    } catch (const std::exception&) {
        // Bound but unopened: every later write fails.
        return -1;
    }
}

void ReportWriter::Bind(platform::File* file, const char* path)
{
    Close();
    m_pFile = file;
    m_strPath = path != nullptr ? path : "";
}

// Commit does not clear m_pFile; that happens only in Close, which the destructor also calls.
int ReportWriter::Commit()
{
    // A file closed by a failed line was removed already.
    if (m_pFile == nullptr || !m_pFile->IsOpen())
        return 0;
    return m_pFile->Commit() ? 1 : 0;
}

int ReportWriter::WriteText(const char* text)
{
    return WriteBytes(text == nullptr ? std::string_view() : std::string_view(text));
}

template <typename Compose>
int ReportWriter::WriteLine(const char* name, int level, Compose compose)
{
    // The name is tested inside the try: with a null name compose is never called, the line stays
    // empty, and the file is closed. Level 2 with name "a" gives "\t\t<a>\r\n"; a level of zero or
    // less gives no TABs.
    if (m_pFile == nullptr || !m_pFile->IsOpen())
        return 0;
    std::string line;
    try {
        if (name != nullptr) {
            if (level > 0)
                line.assign(static_cast<std::size_t>(level), '\t');
            compose(line);
            line += ">\r\n";
        }
    } catch (const std::exception&) {
        // An exception while composing clears the line, so it takes the same closing path as a
        // null name.
        line.clear();
    }
    if (line.empty()) {
        // A line that cannot be composed (no name, no memory) is lost like a
        // line that cannot be written: the file ends here, never with a gap.
        m_pFile->Close();
        return 0;
    }
    return WriteBytes(line);
}

int ReportWriter::StartElement(const char* name, int level, const char* attrName1,
                               const char* attrValue1, const char* attrName2, const char* attrValue2)
{
    return WriteLine(name, level, [&](std::string& line) {
        line += '<';
        line += name;
        AppendAttributes(line, attrName1, attrValue1, attrName2, attrValue2);
    });
}

int ReportWriter::WriteElement(const char* name, const char* value, int level, const char* attrName1,
                               const char* attrValue1, const char* attrName2, const char* attrValue2)
{
    return WriteLine(name, level, [&](std::string& line) {
        line += '<';
        line += name;
        AppendAttributes(line, attrName1, attrValue1, attrName2, attrValue2);
        line += '>';
        // A null value adds nothing, so the line becomes "<name></name>".
        if (value != nullptr)
            line += Escape(value);
        line += "</";
        line += name;
    });
}

int ReportWriter::EndElement(const char* name, int level)
{
    return WriteLine(name, level, [&](std::string& line) {
        line += "</";
        line += name;
    });
}

int ReportWriter::Close()
{
    // Errors from File::Close are swallowed and the pointer is cleared, so a second call returns
    // at once; m_strPath is kept.
    if (m_pFile != nullptr) {
        try {
            m_pFile->Close();
        } catch (const std::exception&) {
        }
        m_pFile = nullptr;
    }
    return 0;
}

std::string ReportWriter::Escape(std::string_view text)
{
    std::string escaped;
    // The reserve is only a lower bound; each escaped byte grows the string by up to five bytes
    // more.
    escaped.reserve(text.size());
    for (const char byte : text) {
        switch (byte) {
        case '&': escaped += "&amp;"; break;
        case '>': escaped += "&gt;"; break;
        case '<': escaped += "&lt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += byte; break;
        }
    }
    return escaped;
}

bool ReportWriter::AppendAttribute(std::string& line, const char* name, const char* value)
{
    if (name == nullptr || value == nullptr)
        return false;
    line += ' ';
    line += name;
    line += "=\"";
    line += Escape(value);
    line += '"';
    return true;
}

void ReportWriter::AppendAttributes(std::string& line, const char* attrName1, const char* attrValue1,
                                    const char* attrName2, const char* attrValue2)
{
    // The second pair is not tried when the first is incomplete, so a lone second attribute is
    // dropped.
    if (AppendAttribute(line, attrName1, attrValue1))
        AppendAttribute(line, attrName2, attrValue2);
}

int ReportWriter::WriteBytes(std::string_view bytes)
{
    if (m_pFile == nullptr || !m_pFile->IsOpen())
        return 0;
    try {
        // Only an exception counts as a failed write here; on success the method returns 1.
        m_pFile->Write(bytes.data(), bytes.size());
        return 1;
    } catch (const std::exception&) {
        // Disk full, device error: what was written before stays in the file.
        m_pFile->Close();
        return 0;
    }
}
