#pragma once
// Windows code pages for the RTF reader and for plain-text rules files. Decoding goes through glibc's
// iconv, so every code page a word processor names (the single-byte ones and the double-byte Asian
// ones) is understood without tables of our own.

#include <QByteArray>
#include <QString>

#include <map>

// Decodes byte runs of Windows code pages (1250..1258, 874, 932, 936, 949, 950, 437, 850, 10000, 65001 and
// whatever else iconv knows as "CP<n>"). A byte that has no character in its code page, and an
// unfinished double-byte sequence, each become U+FFFD; an unknown code page decodes as 1252.
// Keeps one iconv handle per code page it has met, released on destruction.
class CodePageDecoder {
public:
    CodePageDecoder() = default;
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    QString decode(int codePage, const QByteArray& bytes);

private:
    void* handleFor(int codePage);
    std::map<int, void*> handles_; // iconv_t per code page; (void*)-1 when iconv cannot open it
};

// The code page a font's \fcharset number stands for; 0 for ANSI, default and unknown character
// sets, which take the document's \ansicpg instead.
int CodePageOfCharset(int charset);

// One-off decoding, for callers that decode a single buffer.
QString DecodeCodePage(int codePage, const QByteArray& bytes);
