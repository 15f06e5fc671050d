#include "media/rtf/RtfCodePages.h"

#include <cerrno>
#include <iconv.h>

namespace {

const iconv_t NoHandle = reinterpret_cast<iconv_t>(-1);

QByteArray IconvName(int codePage) {
    if (codePage == 10000)
        return "MACINTOSH";
    if (codePage == 65001) // some writers declare UTF-8 and put its bytes in the text
        return "UTF-8";
    return "CP" + QByteArray::number(codePage);
}

} // namespace

CodePageDecoder::~CodePageDecoder() {
    for (auto& [codePage, handle] : handles_) {
        if (handle != NoHandle)
            iconv_close(static_cast<iconv_t>(handle));
    }
}

void* CodePageDecoder::handleFor(int codePage) {
    auto found = handles_.find(codePage);
    if (found != handles_.end())
        return found->second;
    iconv_t handle = NoHandle;
    if (codePage > 0 && codePage <= 65535)
        handle = iconv_open("UTF-8", IconvName(codePage).constData());
    handles_.emplace(codePage, handle);
    return handle;
}

QString CodePageDecoder::decode(int codePage, const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    void* handle = handleFor(codePage);
    if (handle == NoHandle && codePage != 1252)
        handle = handleFor(1252);
    if (handle == NoHandle) // no iconv at all: keep the bytes as Latin-1 rather than lose them
        return QString::fromLatin1(bytes);
    iconv_t cd = static_cast<iconv_t>(handle);
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // a fresh shift state for every run

    QByteArray utf8;
    char buffer[1024];
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t done = iconv(cd, &in, &inLeft, &out, &outLeft);
        utf8.append(buffer, static_cast<qsizetype>(out - buffer));
        if (done != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            continue;
        // EILSEQ (a byte with no character) or EINVAL (a double-byte sequence cut short):
        // one replacement character for the offending byte, then go on after it.
        utf8.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return QString::fromUtf8(utf8);
}

int CodePageOfCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0;
    }
}

QString DecodeCodePage(int codePage, const QByteArray& bytes) {
    CodePageDecoder decoder;
    return decoder.decode(codePage, bytes);
}
