// The line writer of the report document: each element operation composes
// one whole line (TAB per level, tags, escaped text, CR LF) and hands it to
// the caller's file in one write. Texts are code page 932; nothing is
// converted. Nothing throws out of the writer.
#pragma once

#include <string>
#include <string_view>

namespace platform {
class File;
}

class ReportWriter {
public:
    ReportWriter() = default;
    // Closes the bound file, as Close does.
    ~ReportWriter();
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Binds the caller's file object and creates (or truncates) the path on
    // it for writing, unshared, never through a symbolic link. 0 when open;
    // -1 when file or path is null (nothing bound) or the file cannot be
    // opened (bound, so every later write returns 0).
    int Open(platform::File* file, const char* path);
    // Binds a file object the caller has opened (or tried to open) itself,
    // for instance with File::modeReplace; an unopened one fails every write.
    void Bind(platform::File* file, const char* path);
    // Commits the bound file (File::Commit: a replacement takes the place of
    // its path) and closes it: 1, or 0 when it cannot, or when a line could
    // not be written before.
    int Commit();

    // Writes the text unchanged: 1, or 0 when it cannot be written.
    int WriteText(const char* text);

    // "<name>" (with up to two attributes) after level TABs: non-zero, or 0
    // when the line cannot be written. An attribute pair is used only when
    // both its name and value are non-null, the second only after the first.
    int StartElement(const char* name, int level, const char* attrName1 = nullptr,
                     const char* attrValue1 = nullptr, const char* attrName2 = nullptr,
                     const char* attrValue2 = nullptr);

    // "<name>value</name>" after level TABs, the value escaped; a null or
    // empty value gives the start tag directly followed by the end tag.
    int WriteElement(const char* name, const char* value, int level, const char* attrName1 = nullptr,
                     const char* attrValue1 = nullptr, const char* attrName2 = nullptr,
                     const char* attrValue2 = nullptr);

    // "</name>" after level TABs: non-zero, or 0 when it cannot be written.
    int EndElement(const char* name, int level);

    // Closes the bound file, if any, and unbinds it; returns 0. Harmless when
    // called again. A replacement that was not committed is removed.
    int Close();

    // The text with & > < " ' replaced by their entities; every other byte,
    // the bytes of double-byte characters included, is copied unchanged.
    static std::string Escape(std::string_view text);

    // The path given to the last Open.
    const std::string& Path() const { return m_strPath; }

private:
    // Appends " name="value"" when both are given; false otherwise.
    static bool AppendAttribute(std::string& line, const char* name, const char* value);
    static void AppendAttributes(std::string& line, const char* attrName1, const char* attrValue1,
                                 const char* attrName2, const char* attrValue2);
    // Writes the bytes; on any failure closes the file so that every later
    // write fails as well, and returns 0.
    int WriteBytes(std::string_view bytes);
    // Composes a line with the builder and writes it; 0 when either fails.
    template <typename Compose>
    int WriteLine(const char* name, int level, Compose compose);

    platform::File* m_pFile = nullptr;
    std::string m_strPath;
};
